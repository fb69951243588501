// The pause menu: resume, restart, back to the hub (when the engine allows it), options, the
// controls (a page of their own), the credits, the main menu and quit, by mouse or by the keys of the menus (menu_keys.js). Escape resumes through the
// game's own key binding, not here, so one press resumes once.
(function () {
  function el(id) { return document.getElementById(id); }
  function showView(id) {
    el("main").classList.toggle("hidden", id !== "main");
    el("options-view").classList.toggle("hidden", id !== "options-view");
  }
  window.addEventListener("load", function () {
    el("resume").addEventListener("click", function () { SendMessage("ResumeGame"); });
    el("restart").addEventListener("click", function () { SendMessage("RestartLevel"); });
    el("hub").addEventListener("click", function () { SendMessage("GoToArcade"); });
    el("controls").addEventListener("click", function () { SendMessage("GoToUrl", "controls.htm"); });
    el("credits").addEventListener("click", function () { SendMessageToEngine("GoToCredits"); });
    el("menu").addEventListener("click", function () { SendMessageToEngine("GoToMainMenu"); });
    el("quit").addEventListener("click", function () { SendMessage("QuitGame"); });
    el("options").addEventListener("click", function () { showView("options-view"); OptionsView.open(); });
    el("options-done").addEventListener("click", function () { OptionsView.save(); showView("main"); });
    MenuKeys.add(el("main"), el("resume"));
    MenuKeys.add(el("options-view"));
    // The entries show once the engine has said whether the way back is among them: drawn before,
    // they would move under the pointer when it shows, and a click on one would land in a gap.
    // Without an answer they show anyway, the way back hidden, once the page has been drawn for two
    // seconds of the game's frames (each counting at most a tenth of a second, as the game's clock
    // counts them): a menu without its entries would leave the player only Escape.
    var answered = false;
    var drawn = 0;
    var lastFrame = null;
    function awaitAnswer(now) {
      if (answered) return;
      if (lastFrame !== null) drawn += Math.min(now - lastFrame, 100);
      lastFrame = now;
      if (drawn >= 2000) el("main").classList.remove("pending");
      else requestAnimationFrame(awaitAnswer);
    }
    requestAnimationFrame(awaitAnswer);
    Listen("SetReturnToHubVisible", function (visible) {
      answered = true;
      el("hub").classList.toggle("hidden", !visible);
      el("main").classList.remove("pending");
    });
    OptionsView.listen();
    SendMessage("InitPauseMenu");
  });
})();
