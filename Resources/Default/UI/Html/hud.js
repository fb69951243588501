// The HUD: hints for a while, the level's tagline, the ticket counter, the arrow towards an avatar
// out of view, the first hub's credits, and the debug read-out: the level's data, a graph of the
// frame times, each system's share of a frame and the engine's page output.
(function () {
  var hintTimer = null;
  var taglineTimer = null;
  var TaglineSeconds = 5;
  // The frame times of the graph, newest last, in seconds; one bar a frame.
  var steps = [];
  var systemNames = [];
  var timingsHeard = false;
  function el(id) { return document.getElementById(id); }
  function show(id, visible) { el(id).classList.toggle("hidden", !visible); }
  // The engine's hints close empty elements as XML does ("<span class='player'/>"), which HTML
  // reads as an opening tag that takes the rest of the text in: closed here, all but the void ones.
  var Void = /^(area|base|br|col|embed|hr|img|input|link|meta|source|track|wbr)$/i;
  function Closed(html) {
    return String(html).replace(/<([A-Za-z][A-Za-z0-9]*)([^<>]*?)\s*\/>/g, function (tag, name, rest) {
      return Void.test(name) ? tag : "<" + name + rest + "></" + name + ">";
    });
  }
  // The hint shown ({ html, until: its end in Date.now() time, Infinity for none }), and the one a
  // shorter hint was shown over; null for none.
  var hint = null;
  var under = null;
  // Longer waits than setTimeout takes (2^31 - 1 ms) stand until replaced or hidden.
  var LongestWait = 2147483647;
  function showHint(next) {
    hint = next;
    if (hintTimer) clearTimeout(hintTimer);
    hintTimer = null;
    show("hint", hint != null);
    if (!hint) return;
    el("hint").innerHTML = Closed(hint.html);
    var wait = hint.until - Date.now();
    if (wait < LongestWait) hintTimer = setTimeout(hintEnded, Math.max(wait, 0));
  }
  function hintEnded() {
    var back = under && under.until > Date.now() ? under : null;
    under = null;
    showHint(back);
  }
  function drawGraph() {
    var canvas = el("graph");
    var context = canvas.getContext("2d");
    context.clearRect(0, 0, canvas.width, canvas.height);
    // The full height is two 60 Hz frames; the line marks one.
    var scale = canvas.height / (2 / 60);
    context.fillStyle = "#c8f0c8";
    for (var i = 0; i < steps.length; ++i) {
      var bar = Math.min(canvas.height, steps[i] * scale);
      context.fillRect(canvas.width - steps.length + i, canvas.height - bar, 1, bar);
    }
    context.fillStyle = "#f0c8c8";
    context.fillRect(0, canvas.height / 2, canvas.width, 1);
  }
  // The frame times come every frame: they are asked for only once the read-out is first shown.
  function hearTimings() {
    if (timingsHeard) return;
    timingsHeard = true;
    Listen("Update", function (step) {
      steps.push(step);
      if (steps.length > el("graph").width) steps.shift();
      if (!el("debug").classList.contains("hidden")) drawGraph();
    });
    Listen("SystemNames", function (names) { systemNames = [].concat(names); });
    Listen("SystemTimes", function (times) {
      el("systems").textContent = [].concat(times).map(function (ms, i) {
        return (systemNames[i] || "?") + " " + Number(ms).toFixed(2) + " ms";
      }).join("\n");
    });
  }
  window.addEventListener("load", function () {
    Listen("DisplayMessage", function (html, seconds) {
      var now = Date.now();
      var until = seconds > 0 ? now + seconds * 1000 : Infinity;
      // A short hint over one that outlasts it (a tutorial's, up until the player acts) hands
      // back to it when its time is up, rather than taking it away for good.
      if (hint && hint.until > until) under = hint;
      else if (under && under.until <= until) under = null;
      showHint({ html: html, until: until });
    });
    Listen("HideMessage", function () {
      under = null;
      showHint(null);
    });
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
    Listen("DisplayTagline", function (text) {
      el("tagline").textContent = text;
      show("tagline", true);
      if (taglineTimer) clearTimeout(taglineTimer);
      taglineTimer = setTimeout(function () { show("tagline", false); }, TaglineSeconds * 1000);
    });
    Listen("ToggleGraph", function () {
      hearTimings();
      el("debug").classList.toggle("hidden");
    });
    // The engine's page output: lines of HTML, each after a "<br />".
    Listen("BrowserOutput", function (html) { el("output").innerHTML = html; });
    Listen("SetBrowserLevelData", function (build, data, fps) {
      el("level-data").textContent = build + "\n" + [].concat(data).join("\n") + "\n" + Math.round(fps) + " fps";
    });
    SendMessage("GetBrowserLevelData");
  });
})();
