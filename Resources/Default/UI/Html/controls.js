// The game's keys, opened from the pause menu; Back returns to it (Escape resumes the game through
// the game's own key binding, as on the pause menu).
(function () {
  window.addEventListener("load", function () {
    var back = document.getElementById("back");
    back.addEventListener("click", function () { SendMessage("GoToUrl", "pause_menu.htm"); });
    MenuKeys.add(document.getElementById("main"), back);
  });
})();
