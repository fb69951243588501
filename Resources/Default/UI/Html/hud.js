// The HUD: hints for a while, the ticket counter, the arrow towards an avatar out of view, the
// first hub's credits and the debug read-out of the level.
(function () {
  var hintTimer = null;
  function el(id) { return document.getElementById(id); }
  function show(id, visible) { el(id).classList.toggle("hidden", !visible); }
  window.addEventListener("load", function () {
    Listen("DisplayMessage", function (html, seconds) {
      el("hint").innerHTML = html;
      show("hint", true);
      if (hintTimer) clearTimeout(hintTimer);
      hintTimer = seconds > 0 ? setTimeout(function () { show("hint", false); }, seconds * 1000) : null;
    });
    Listen("HideMessage", function () { show("hint", false); });
    Listen("UpdateTicketCount", function (count, visible) {
      el("ticket-count").textContent = String(count);
      show("tickets", visible);
    });
    Listen("ShowTicket", function (visible) { show("tickets", visible); });
    Listen("SetIndicatorVisible", function (visible) { show("indicator", visible); });
    Listen("UpdateIndicator", function (x, y) {
      // x and y point from the view's middle towards the avatar; the larger one is ±1.
      var indicator = el("indicator");
      indicator.style.left = (50 + x * 45) + "%";
      indicator.style.top = (50 - y * 45) + "%";
      indicator.style.transform = "rotate(" + Math.atan2(-y, x) + "rad)";
    });
    Listen("DisplayHub0Credits", function () {
      show("credits", true);
      setTimeout(function () { show("credits", false); }, 6000);
    });
    Listen("ToggleGraph", function () { el("level-data").classList.toggle("hidden"); });
    Listen("SetBrowserLevelData", function (build, data, fps) {
      el("level-data").textContent = build + "\n" + [].concat(data).join("\n") + "\n" + Math.round(fps) + " fps";
    });
    SendMessage("GetBrowserLevelData");
  });
})();
