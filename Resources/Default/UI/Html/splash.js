// The splash screen: tells the engine it is shown, then leaves for the main menu on any key or click.
(function () {
  function begin() {
    if (typeof SendMessage === "function") SendMessage("GoToUrl", "main_menu.htm");
  }
  window.addEventListener("load", function () {
    if (typeof SendMessage === "function") SendMessage("SplashLoaded");
    // A held key's repeats do not count: only a press leaves.
    window.addEventListener("keydown", function (e) { if (!e.repeat && (e.key === "Enter" || e.key === " ")) begin(); });
    window.addEventListener("mousedown", begin);
  });
})();
