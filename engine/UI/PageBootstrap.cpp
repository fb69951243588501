#include "UI/PageBootstrap.h"

#include "UI/LocalAddress.h"

namespace Orlavane {

namespace PageBootstrap {

namespace {

constexpr const char* Script = R"JS((function (origin, binding, initialMirror) {
  "use strict";
  // A document begun while a newer script was added and the older not yet removed runs both.
  if (globalThis.__lanternfold) { globalThis.__lanternfold.mirror(initialMirror); return; }
  const send = globalThis[binding];
  try { delete globalThis[binding]; } catch (e) {}
  // Drop-down lists open inside the page, so that their choices are part of the page's pictures.
  try {
    const pickers = new CSSStyleSheet();
    pickers.replaceSync("select, ::picker(select) { appearance: base-select; }");
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, pickers];
  } catch (e) {}
  if (typeof send !== "function" || location.origin !== origin) return;
  const maxDepth = 32;
  const objectIds = new WeakMap();
  const collected = typeof FinalizationRegistry === "function"
    ? new FinalizationRegistry(id => send(JSON.stringify({f: "__free", id: id}))) : null;
  const listeners = new Map();
  let nextListener = 1;
  let mirror = initialMirror;

  function tag(v, depth) {
    switch (typeof v) {
      case "boolean": case "string": return v;
      case "number": return Number.isFinite(v) ? v : {d: String(v)};
      case "object": break;
      default: return {u: typeof v};
    }
    if (v === null) return null;
    if (Array.isArray(v)) {
      if (depth >= maxDepth) return {u: "array nested too deeply"};
      const out = [];
      for (let i = 0; i < v.length; ++i) out.push(tag(v[i], depth + 1));
      return out;
    }
    const id = objectIds.get(v);
    return id !== undefined ? {o: id} : {u: "object"};
  }
  function untag(v) {
    if (v === null || typeof v !== "object") return v;
    if (Array.isArray(v)) return v.map(untag);
    if ("d" in v) return Number(v.d);
    if ("o" in v) {
      const o = {};
      for (const k of Object.keys(v.o.p)) Object.defineProperty(o, k, {value: untag(v.o.p[k]), enumerable: true});
      Object.freeze(o);
      objectIds.set(o, v.o.id);
      if (collected) collected.register(o, v.o.id);
      return o;
    }
    return null;
  }
  function call(name, args) {
    const a = [];
    for (let i = 0; i < args.length; ++i) a.push(tag(args[i], 0));
    send(JSON.stringify({f: name, a: a}));
  }
  const api = {
    SendMessage: function () { call("SendMessage", arguments); },
    SendMessageToEngine: function () { call("SendMessageToEngine", arguments); },
    Listen: function (name, fn) {
      const isFunction = typeof fn === "function";
      const id = nextListener++;
      if (isFunction) listeners.set(id, {fn: fn, self: this});
      send(JSON.stringify({f: "Listen", a: arguments.length > 0 ? [tag(name, 0)] : [], c: arguments.length,
                           fn: isFunction, n: isFunction ? fn.length : 0, l: id}));
    },
    GetWidth: function () { return mirror.width; },
    GetHeight: function () { return mirror.height; },
    GetHost: function () { return mirror.host; },
    GetDownloaded: function () { return mirror.downloaded; },
    GetDownloadsDir: function () { return mirror.downloadsDir; },
    GetLevelList: function () { return mirror.levels.slice(); },
    GetLevelTaglineList: function () { return mirror.taglines.slice(); },
    GetUnlockedLevelList: function () { return mirror.unlocked.slice(); },
    GetCompletedLevelList: function () { return mirror.completed.slice(); },
  };
  for (const name of Object.keys(api)) globalThis[name] = api[name];
  Object.defineProperty(globalThis, "__lanternfold", {enumerable: false, value: Object.freeze({
    mirror: function (values) { mirror = values; },
    deliver: function (id, args) {
      const entry = listeners.get(id);
      if (!entry) return;
      try { entry.fn.apply(entry.self, args.map(untag)); } catch (e) {}
    },
    forget: function (id) { listeners.delete(id); },
  })});
}))JS";

}

std::string Source(const std::string& mirrorJson)
{
    return std::string(Script) + "(\"" + std::string(LocalAddress::Origin) + "\", \"" + BindingName + "\", "
        + mirrorJson + ");";
}

std::string MirrorUpdate(const std::string& mirrorJson)
{
    return "globalThis.__lanternfold && __lanternfold.mirror(" + mirrorJson + ")";
}

std::string Deliver(int listenerId, const std::string& argumentsJson)
{
    return "globalThis.__lanternfold && __lanternfold.deliver(" + std::to_string(listenerId) + ", " + argumentsJson
        + ")";
}

std::string Forget(int listenerId)
{
    return "globalThis.__lanternfold && __lanternfold.forget(" + std::to_string(listenerId) + ")";
}

}

}
