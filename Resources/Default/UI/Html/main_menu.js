// The main menu: new game, continue (once the engine says a save exists) and quit, by mouse or by
// the arrow keys and Enter (which the pad's d-pad and A button send).
(function () {
  var order = ["continue", "new", "quit"];
  var selected = 1;
  function button(id) { return document.getElementById(id); }
  function choose(id) {
    if (id === "continue") SendMessage("StartGame", false);
    else if (id === "new") SendMessage("StartGame", true);
    else if (id === "quit") SendMessage("QuitGame");
  }
  function show() {
    order.forEach(function (id, i) { button(id).classList.toggle("selected", i === selected); });
  }
  function step(by) {
    for (var tries = 0; tries < order.length; ++tries) {
      selected = (selected + by + order.length) % order.length;
      if (!button(order[selected]).disabled) break;
    }
    show();
  }
  window.addEventListener("load", function () {
    order.forEach(function (id) {
      button(id).addEventListener("click", function () { if (!button(id).disabled) choose(id); });
    });
    window.addEventListener("keydown", function (e) {
      if (e.key === "ArrowUp") step(-1);
      else if (e.key === "ArrowDown") step(1);
      else if (e.key === "Enter") choose(order[selected]);
    });
    Listen("EnableContinue", function (enabled) {
      button("continue").disabled = !enabled;
      if (enabled) selected = 0;
      show();
    });
    show();
    SendMessage("MainMenuLoaded");
  });
})();
