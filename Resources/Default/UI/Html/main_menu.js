// The main menu: continue (once the engine says a save exists), new game, the level list, the
// options, the shared levels (shared_levels.js), the game's web site for its newest version (the
// game ends as the site opens) and quit, by mouse or by the keys of the menus (menu_keys.js);
// Escape leaves the other views for the menu. What the engine tells the player (a choice that
// could not be done) shows in one line below, until another view is shown.
(function () {
  function button(id) { return document.getElementById(id); }
  function showView(id) {
    ["menu", "levels-view", "shared-view", "options-view"].forEach(function (view) {
      button(view).classList.toggle("hidden", view !== id);
    });
    button("notice").classList.add("hidden");
    // The entry that chose the view is gone with the menu: the keys start afresh in the new view,
    // and a level's name can be typed as soon as its view shows.
    if (document.activeElement) document.activeElement.blur();
    if (id !== "menu") MenuKeys.clear(button(id));
    if (id === "shared-view") button("shared-name").focus({preventScroll: true});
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
    // Enter in the name's field fetches, as the button beside it does.
    button("shared-name").addEventListener("keydown", function (e) {
      if (e.key === "Enter" && !e.repeat) SharedLevels.fetchNamed();
    });
    button("shared-back").addEventListener("click", function () { showView("menu"); });
    button("options-done").addEventListener("click", function () { OptionsView.save(); showView("menu"); });
    MenuKeys.add(button("menu"), button("new"));
    MenuKeys.add(button("levels-view"));
    MenuKeys.add(button("shared-view"));
    MenuKeys.add(button("options-view"));
    window.addEventListener("keydown", function (e) {
      if (e.key === "Escape" && button("menu").classList.contains("hidden")) showView("menu");
    });
    Listen("ShowNotice", function (text) {
      button("notice").textContent = text;
      button("notice").classList.remove("hidden");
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
        // Named as the hub's headers name it; the engine starts it by its file's name.
        pick.textContent = LevelTitle(name);
        pick.addEventListener("click", function () {
          if (picked) return;
          picked = true;
          SendMessageToEngine("StartLevel", name, false);
        });
        list.appendChild(pick);
      });
      // The list opens on its first level, as the menu opens on an entry, so that Enter starts it at
      // once; an entry the pointer highlighted already keeps the highlight (a level of a list
      // filled in afresh is gone with it).
      var first = list.querySelector("button");
      var current = MenuKeys.current(button("levels-view"));
      if (first && !(current && button("levels-view").contains(current))) MenuKeys.highlight(first);
    });
    OptionsView.listen();
    SharedLevels.listen();
    SendMessage("MainMenuLoaded");
  });
})();
