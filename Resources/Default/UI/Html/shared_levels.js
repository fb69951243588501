// The main menu's shared levels: a level of the level server fetched by its name, and the levels
// fetched before, with their previews, each fetched again to play it. The engine fetches the level,
// keeps it, starts it and asks for a rating after its credits; the page itself never leaves the
// menu, and hears from the engine what went wrong. The names fetched are kept, as a JSON array of
// strings, in the player's list of downloaded levels, which the engine keeps for the pages.
var SharedLevels = (function () {
  var names = [];
  function el(id) { return document.getElementById(id); }
  // A name the host's level folders hold: letters, digits, "_" and "-".
  function plain(name) { return /^[A-Za-z0-9_-]{1,64}$/.test(name); }
  function kept() {
    var list = [];
    try { list = JSON.parse(GetDownloaded()); } catch (e) {}
    if (!Array.isArray(list)) return [];
    return list.filter(function (name) { return typeof name === "string" && plain(name); });
  }
  function fetch(name) { SendMessage("FetchLevel", name); }
  // A level the engine has fetched joins the list; one that never came does not.
  function fetched(name) {
    if (names.indexOf(name) >= 0) return;
    names.push(name);
    SendMessage("SaveDownloaded", JSON.stringify(names));
    show();
  }
  function show() {
    var box = el("shared-list");
    box.innerHTML = "";
    names.forEach(function (name) {
      var choice = document.createElement("button");
      // The host's preview of the level, kept beside it in the downloads folder once fetched.
      var preview = document.createElement("img");
      preview.src = encodeURI(GetDownloadsDir() + "Levels/" + name + "/" + name + "_preview.png");
      preview.onerror = function () { preview.remove(); };
      choice.appendChild(preview);
      choice.appendChild(document.createTextNode(name));
      choice.addEventListener("click", function () { fetch(name); });
      box.appendChild(choice);
    });
    el("shared-none").classList.toggle("hidden", names.length > 0);
  }
  function open() {
    names = kept();
    show();
  }
  function listen() { Listen("LevelFetched", fetched); }
  function fetchNamed() {
    var field = el("shared-name");
    var name = field.value.trim();
    field.classList.toggle("wrong", !plain(name));
    if (plain(name)) fetch(name);
    // The next name typed replaces this one.
    field.select();
  }
  return { open: open, fetchNamed: fetchNamed, listen: listen };
})();
