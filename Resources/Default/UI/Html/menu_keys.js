// The arrow keys and Enter in the menus, beside the mouse (the pad's d-pad and A button reach the
// page as these keys). Each view a page hands over is a list of its buttons in page order; the
// first of them that shows takes the keys. Up and Down move the highlight among the entries the
// player can choose (shown and enabled), round from one end to the other; Enter clicks the
// highlighted entry, so it sends just what a click on it sends. An entry clicked or reached with
// Tab takes the highlight, so the keys go on from there; the pointer over an entry highlights it
// as the keys do.
var MenuKeys = (function () {
  var views = [];
  function shown(element) { return element.getClientRects().length > 0; }
  function usable(button) { return !button.disabled && shown(button); }
  function viewHolding(element) {
    for (var i = 0; i < views.length; ++i)
      if (views[i].element.contains(element)) return views[i];
    return null;
  }
  function mark(view, button) {
    if (view.current) view.current.classList.remove("selected");
    view.current = button;
    if (button) button.classList.add("selected");
  }
  function step(view, by) {
    var entries = Array.prototype.slice.call(view.element.querySelectorAll("button"));
    var at = entries.indexOf(view.current);
    // Without a highlight, Down starts at the first entry and Up at the last.
    if (at < 0) at = by > 0 ? entries.length - 1 : 0;
    for (var tries = 0; tries < entries.length; ++tries) {
      at = (at + by + entries.length) % entries.length;
      if (usable(entries[at])) {
        mark(view, entries[at]);
        entries[at].focus({preventScroll: true});
        return;
      }
    }
  }
  window.addEventListener("keydown", function (e) {
    // Typing and sliding keep their keys.
    if (/^(INPUT|TEXTAREA|SELECT)$/.test(e.target.tagName)) return;
    var view = null;
    for (var i = 0; i < views.length && !view; ++i)
      if (shown(views[i].element)) view = views[i];
    if (!view) return;
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      step(view, e.key === "ArrowDown" ? 1 : -1);
    } else if (e.key === "Enter") {
      // The browser's own Enter on a focused button would click it a second time.
      e.preventDefault();
      // A held Enter chooses once; its repeats (and a key still held from an earlier page) do not.
      if (!e.repeat && view.current && usable(view.current)) view.current.click();
    }
  });
  document.addEventListener("mouseover", function (e) {
    var button = e.target.closest ? e.target.closest("button") : null;
    var view = button && viewHolding(button);
    if (view && usable(button)) {
      mark(view, button);
      // Text being typed keeps its field.
      if (!/^(INPUT|TEXTAREA)$/.test(document.activeElement.tagName)) button.focus({preventScroll: true});
    }
  });
  document.addEventListener("focusin", function (e) {
    var view = viewHolding(e.target);
    if (view && e.target.tagName === "BUTTON") mark(view, e.target);
  });
  return {
    // element's buttons become a list for the keys; first, when given, is highlighted.
    add: function (element, first) {
      var view = {element: element, current: null};
      views.push(view);
      if (first) mark(view, first);
    },
    // element's list loses its highlight: the keys start afresh there.
    clear: function (element) {
      for (var i = 0; i < views.length; ++i)
        if (views[i].element === element) mark(views[i], null);
    },
    // button's list highlights it.
    highlight: function (button) {
      var view = viewHolding(button);
      if (view) mark(view, button);
    },
    // The highlighted button of element's list, or null.
    current: function (element) {
      for (var i = 0; i < views.length; ++i)
        if (views[i].element === element) return views[i].current;
      return null;
    },
  };
})();
