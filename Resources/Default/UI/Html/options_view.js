// The options view, shared by the pages that offer it: it fills the page's empty "options-view"
// before the page's own script runs, asks for the settings when shown, lets the player change
// resolution and volume at once, and saves the rest when closed.
var OptionsView = (function () {
  var markup =
    '<h1>Options</h1>' +
    '<div class="row">Resolution <span id="resolutions" class="choices"></span></div>' +
    '<div class="row">Volume <input id="volume" type="range" min="0" max="100" step="1"></div>' +
    '<div class="row">Mouse speed <input id="sensitivity" type="range" min="0.1" max="10" step="0.1"></div>' +
    '<div class="row">Invert the mouse <input id="inverse" type="checkbox"></div>' +
    '<div class="row">Level server <input id="host" type="text"></div>' +
    '<div class="row" id="default-host-row">Use the game\'s server <input id="use-default-host" type="checkbox"></div>' +
    '<button id="options-done">Done</button>';
  function el(id) { return document.getElementById(id); }
  document.addEventListener("DOMContentLoaded", function () {
    var view = el("options-view");
    if (view) view.innerHTML = markup;
  });
  function listen() {
    Listen("SetResolutions", function (list) {
      var box = el("resolutions");
      box.innerHTML = "";
      [].concat(list).forEach(function (r) {
        var choice = document.createElement("button");
        choice.textContent = r.x + " x " + r.y;
        choice.addEventListener("click", function () {
          Array.prototype.forEach.call(box.children, function (c) { c.classList.remove("chosen"); });
          choice.classList.add("chosen");
          // The offered object itself: the engine reads it back as the resolution it was made from.
          SendMessage("SetResolution", r);
        });
        box.appendChild(choice);
      });
    });
    Listen("SetMouseData", function (sensitivity, inverse) {
      el("sensitivity").value = sensitivity;
      el("inverse").checked = !!inverse;
    });
    // The field holds the player's own server; the game's is offered beside it only when it has one.
    Listen("SetHostData", function (defaultHost, host, useDefault) {
      el("host").value = host;
      el("host").placeholder = defaultHost || "none";
      el("default-host-row").classList.toggle("hidden", !defaultHost);
      el("use-default-host").checked = !!defaultHost && !!useDefault;
    });
    Listen("SetVolumeData", function (volume) { el("volume").value = volume; });
    el("volume").addEventListener("input", function () { SendMessage("SetVolume", Number(el("volume").value)); });
  }
  // The view opens on "Done", highlighted and focused, as the menus open on an entry: Enter closes
  // it at once, and the keys (Tab too) go on from there.
  function open() {
    MenuKeys.highlight(el("options-done"));
    el("options-done").focus({preventScroll: true});
    SendMessage("InitOptionsMenu");
  }
  function save() {
    SendMessage("SaveOptions", el("host").value, el("use-default-host").checked, el("inverse").checked,
      Number(el("sensitivity").value));
  }
  return { listen: listen, open: open, save: save };
})();
