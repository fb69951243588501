// The options view, shared by the pages that offer it: it asks for the settings when shown, lets
// the player change resolution and volume at once, and saves the rest when closed.
var OptionsView = (function () {
  function el(id) { return document.getElementById(id); }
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
          SendMessage("SetResolution", { x: r.x, y: r.y });
        });
        box.appendChild(choice);
      });
    });
    Listen("SetMouseData", function (sensitivity, inverse) {
      el("sensitivity").value = sensitivity;
      el("inverse").checked = !!inverse;
    });
    Listen("SetHostData", function (defaultHost, host, useDefault) {
      el("host").value = host || defaultHost;
      el("use-default-host").checked = !!useDefault;
    });
    Listen("SetVolumeData", function (volume) { el("volume").value = volume; });
    el("volume").addEventListener("input", function () { SendMessage("SetVolume", Number(el("volume").value)); });
  }
  function open() { SendMessage("InitOptionsMenu"); }
  function save() {
    SendMessage("SaveOptions", el("host").value, el("use-default-host").checked, el("inverse").checked,
      Number(el("sensitivity").value));
  }
  return { listen: listen, open: open, save: save };
})();
