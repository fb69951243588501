// Rating a played level from one to five stars, with a name and a comment.
(function () {
  var rating = 0;
  function el(id) { return document.getElementById(id); }
  window.addEventListener("load", function () {
    for (var i = 1; i <= 5; ++i) {
      (function (value) {
        var star = document.createElement("button");
        star.textContent = String(value);
        star.addEventListener("click", function () {
          rating = value;
          Array.prototype.forEach.call(el("stars").children, function (s, index) {
            s.classList.toggle("chosen", index < value);
          });
        });
        el("stars").appendChild(star);
      })(i);
    }
    el("send").addEventListener("click", function () {
      SendMessage("SubmitRating", el("author").value, rating, el("comment").value);
    });
    el("skip").addEventListener("click", function () { SendMessage("ResumeGame"); });
  });
})();
