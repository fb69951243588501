// The main menu: continue (once the engine says a save exists), new game, the level list, the
// options, the shared levels (shared_levels.js), the game's web site for its newest version (the
// game ends as the site opens) and quit, by mouse or by the keys of the menus (menu_keys.js);
// Escape leaves the other views for the menu.
(function () {
  function button(id) { return document.getElementById(id); }
  function showView(id) {
    ["menu", "levels-view", "shared-view", "options-view"].forEach(function (view) {
      button(view).classList.toggle("hidden", view !== id);
    });
  }
  var choices = {
    "continue": function () { SendMessage("StartGame", false); },
    "new": function () { SendMessage("StartGame", true); },
    "levels": function () { showView("levels-view"); SendMessage("InitLevelSelect"); },
    "shared": function () { showView("shared-view"); SharedLevels.open(); },
    "options": function () { showView("options-view"); OptionsView.open(); },
    "update": function () { SendMessage("UpdatePage"); },
    "quit": function () { SendMessage("QuitGame"); },
  };
  window.addEventListener("load", function () {
    Object.keys(choices).forEach(function (id) {
      button(id).addEventListener("click", function () { if (!button(id).disabled) choices[id](); });
    });
    button("levels-back").addEventListener("click", function () { showView("menu"); });
    button("shared-get").addEventListener("click", SharedLevels.fetchNamed);
    button("shared-back").addEventListener("click", function () { showView("menu"); });
    button("options-done").addEventListener("click", function () { OptionsView.save(); showView("menu"); });
    MenuKeys.add(button("menu"), button("new"));
    MenuKeys.add(button("levels-view"));
    MenuKeys.add(button("shared-view"));
    MenuKeys.add(button("options-view"));
    window.addEventListener("keydown", function (e) {
      if (e.key === "Escape" && button("menu").classList.contains("hidden")) showView("menu");
    });
    Listen("EnableContinue", function (enabled) {
      button("continue").disabled = !enabled;
      if (enabled) MenuKeys.highlight(button("continue"));
      else if (MenuKeys.current(button("menu")) === button("continue")) MenuKeys.highlight(button("new"));
    });
    Listen("AllLevels", function (levels) {
      var list = button("level-list");
      list.innerHTML = "";
      // One level is started from a list: each start runs behind a fade of its own, so a second
      // click before the page goes would begin the level again after the first.
      var picked = false;
      [].concat(levels).forEach(function (name) {
        var pick = document.createElement("button");
        pick.textContent = name;
        pick.addEventListener("click", function () {
          if (picked) return;
          picked = true;
          SendMessageToEngine("StartLevel", name, false);
        });
        list.appendChild(pick);
      });
    });
    OptionsView.listen();
    SendMessage("MainMenuLoaded");
  });
})();
