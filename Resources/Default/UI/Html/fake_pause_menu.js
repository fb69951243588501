// The pause menu of the endless hub: it looks like the real one, keys and all, but offers only to
// resume or to quit, and quitting is where the ending begins. Escape resumes through the game's
// own key binding, not here, so one press resumes once.
(function () {
  function el(id) { return document.getElementById(id); }
  window.addEventListener("load", function () {
    el("resume").addEventListener("click", function () { SendMessage("ResumeGame"); });
    // Not the pause menu's own quit, which ends the program: the engine's false quit begins the
    // ending.
    el("quit").addEventListener("click", function () { SendMessageToEngine("FakeQuitGame"); });
    MenuKeys.add(el("main"), el("resume"));
    SendMessage("InitPauseMenu");
  });
})();
