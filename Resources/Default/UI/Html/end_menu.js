// The menu board at the end of the credits: it looks like the title screen and waits for a key,
// which the level hears (the HUD asks for it: the board does not say it twice); the engine tells the
// page once the choice is made.
(function () {
  window.addEventListener("load", function () {
    Listen("Select", function () {
      document.getElementById("choice").classList.add("selected");
    });
  });
})();
