// The main menu: continue (once the engine says a save exists), new game, the level list, the
// options and quit, by mouse or by the arrow keys and Enter (which the pad's d-pad and A button
// send).
(function () {
  var order = ["continue", "new", "levels", "options", "quit"];
  var selected = 1;
  function button(id) { return document.getElementById(id); }
  function showView(id) {
    ["menu", "levels-view", "options-view"].forEach(function (view) {
      button(view).classList.toggle("hidden", view !== id);
    });
  }
  function choose(id) {
    if (id === "continue") SendMessage("StartGame", false);
    else if (id === "new") SendMessage("StartGame", true);
    else if (id === "levels") { showView("levels-view"); SendMessage("InitLevelSelect"); }
    else if (id === "options") { showView("options-view"); OptionsView.open(); }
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
    button("levels-back").addEventListener("click", function () { showView("menu"); });
    button("options-done").addEventListener("click", function () { OptionsView.save(); showView("menu"); });
    window.addEventListener("keydown", function (e) {
      if (!button("menu").classList.contains("hidden")) {
        if (e.key === "ArrowUp") step(-1);
        else if (e.key === "ArrowDown") step(1);
        // A held Enter chooses once; its repeats (and a key still held from the splash) do not.
        else if (e.key === "Enter" && !e.repeat) choose(order[selected]);
      } else if (e.key === "Escape") {
        showView("menu");
      }
    });
    Listen("EnableContinue", function (enabled) {
      button("continue").disabled = !enabled;
      if (enabled) selected = 0;
      show();
    });
    Listen("AllLevels", function (levels) {
      var list = button("level-list");
      list.innerHTML = "";
      [].concat(levels).forEach(function (name) {
        var pick = document.createElement("button");
        pick.textContent = name;
        pick.addEventListener("click", function () { SendMessageToEngine("StartLevel", name, false); });
        list.appendChild(pick);
      });
    });
    OptionsView.listen();
    show();
    SendMessage("MainMenuLoaded");
  });
})();
