// The credits roll up the screen once and then tell the engine they have ended (a message of the
// engine's own, not of the page's object); a key or a click ends them at once.
(function () {
  var ended = false;
  function end() {
    if (ended) return;
    ended = true;
    SendMessageToEngine("EndCredits");
  }
  window.addEventListener("load", function () {
    var roll = document.getElementById("roll");
    var start = null;
    var pixelsPerSecond = 60;
    function step(now) {
      if (start === null) start = now;
      var moved = (now - start) / 1000 * pixelsPerSecond;
      roll.style.transform = "translateY(" + (-moved) + "px)";
      if (moved > window.innerHeight + roll.offsetHeight) end();
      else requestAnimationFrame(step);
    }
    requestAnimationFrame(step);
    window.addEventListener("keydown", end);
    window.addEventListener("mousedown", end);
  });
})();
