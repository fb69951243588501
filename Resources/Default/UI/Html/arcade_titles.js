// The titles over the hub's portals (level_titles.js), one row each, a completed level's marked as done. Once loaded
// the page says so; asked to set up the cabinets, it sends each level's row as [left, width, top,
// height] in fractions of the page, and the engine cuts that portal's header out of this page's
// picture.
(function () {
  window.addEventListener("load", function () {
    var completed = GetCompletedLevelList();
    var rows = document.querySelectorAll("[data-level]");
    for (var i = 0; i < rows.length; ++i) {
      var level = rows[i].getAttribute("data-level");
      rows[i].textContent = LevelTitle(level);
      rows[i].classList.toggle("done", completed.indexOf(level) >= 0);
    }
    Listen("InitCabinets", function () {
      var width = document.documentElement.clientWidth;
      var height = document.documentElement.clientHeight;
      var rows = document.querySelectorAll("[data-level]");
      for (var i = 0; i < rows.length; ++i) {
        var box = rows[i].getBoundingClientRect();
        SendMessage("LevelTitleRect", rows[i].getAttribute("data-level"),
          [box.left / width, box.width / width, box.top / height, box.height / height]);
      }
    });
    SendMessage("Loaded");
  });
})();
