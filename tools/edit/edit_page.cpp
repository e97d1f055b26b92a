#include "tools/edit/edit_page.h"

// The page reads its token from its own address and sends it with every request. Each key
// is a row with the control of its kind (name="Section.Key"); a change is sent at once,
// one request at a time (a change made meanwhile waits and goes next, the latest value of
// each key), and the answer brings the new picture, its pieces and every key's findings.
const char kEditorPage[] = R"page(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>HUD settings</title>
<style>
body{font:14px system-ui,sans-serif;margin:0;display:flex;height:100vh;color:#222}
#stage{flex:0 0 58%;padding:12px;overflow:auto;background:#f4f4f4}
#keys{flex:1;overflow:auto;padding:8px 12px}
#frame{position:relative;display:inline-block;width:100%;user-select:none}
#frame img{width:100%;display:block;background:#444}
.piece{position:absolute;outline:1px dashed transparent;cursor:default}
.piece:hover,.piece.on{outline-color:#ffd000;background:rgba(255,208,0,.12)}
.piece.drag{cursor:move}
fieldset{border:1px solid #ccc;margin:0 0 10px;padding:4px 8px}
legend{font-weight:600}
.row{display:grid;grid-template-columns:11em 1fr;gap:2px 8px;padding:3px 2px;border-radius:3px}
.row.marked{background:#fff3b0}
.row.changed label{font-weight:600}
.row label{overflow:hidden;text-overflow:ellipsis}
.row .help{grid-column:2;color:#666;font-size:12px}
.row .finding{grid-column:2;color:#b00020;font-size:12px}
.row input[type=range]{width:60%;vertical-align:middle}
.row input[type=number]{width:7em}
#bar{position:sticky;top:0;background:#fff;padding:6px 0;border-bottom:1px solid #ddd;margin-bottom:8px}
#status{margin-left:8px}
#status.bad{color:#b00020}
#filefindings{color:#b00020;font-size:12px}
</style></head><body>
<div id="stage">
 <div>Screen <select id="size"></select> Scenario <select id="scenario"></select> <span id="took"></span></div>
 <p style="margin:4px 0;color:#555">Hover a piece to see its keys; drag the weapon box, the bars or the stance icon to move them.</p>
 <div id="frame"><img id="picture" alt="the HUD as the plug-in draws it"><div id="overlay"></div></div>
 <div id="filefindings"></div>
</div>
<div id="keys">
 <div id="bar"><button id="save">Save</button> <button id="reload">Reload the file</button> <button id="quit">Quit</button><span id="status"></span><div id="file" style="color:#555;font-size:12px"></div></div>
 <div id="groups"></div>
</div>
<script>
"use strict";
const TOKEN = new URLSearchParams(location.search).get("token") || "";
const withToken = p => p + (p.includes("?") ? "&" : "?") + "token=" + encodeURIComponent(TOKEN);
let keys = {}, drag = [], pieces = [], pending = {}, busy = false;
const $ = id => document.getElementById(id);
function status(text, bad) { const s = $("status"); s.textContent = text; s.className = bad ? "bad" : ""; }
async function call(method, path, body) {
  const r = await fetch(withToken(path), {method, headers: body ? {"Content-Type": "application/json"} : {},
                                          body: body ? JSON.stringify(body) : undefined});
  let data = {};
  try { data = await r.json(); } catch (e) {}
  return {status: r.status, data};
}
function controlOf(k) {
  const wrap = document.createElement("span");
  const send = v => change(k.name, v);
  if (k.control === "number") {
    const range = document.createElement("input");
    range.type = "range"; range.min = k.min; range.max = k.max; range.step = k.step; range.dataset.for = k.name;
    const num = document.createElement("input");
    num.type = "number"; num.step = "any"; num.name = k.name;
    range.addEventListener("input", () => { num.value = range.value; send(range.value); });
    num.addEventListener("change", () => { range.value = num.value; send(num.value); });
    wrap.append(range, " ", num);
  } else if (k.control === "switch") {
    const box = document.createElement("input");
    box.type = "checkbox"; box.name = k.name;
    box.addEventListener("change", () => send(box.checked ? "1" : "0"));
    wrap.append(box);
  } else if (k.control === "palette") {
    const sel = document.createElement("select");
    sel.name = k.name;
    ["0 classic", "1 colour-blind safe"].forEach((t, i) => sel.add(new Option(t, String(i))));
    sel.addEventListener("change", () => send(sel.value));
    wrap.append(sel);
  } else if (k.control === "colour") {
    const pick = document.createElement("input");
    pick.type = "color"; pick.dataset.for = k.name;
    const text = document.createElement("input");
    text.name = k.name; text.size = 11; text.placeholder = "palette";
    pick.addEventListener("input", () => {
      const h = pick.value; text.value = [1, 3, 5].map(i => parseInt(h.substr(i, 2), 16)).join(",");
      send(text.value);
    });
    text.addEventListener("change", () => send(text.value));
    wrap.append(pick, " ", text);
  } else {
    const text = document.createElement("input");
    text.name = k.name; text.size = 16;
    if (k.control === "integer") { text.type = "number"; text.step = "1"; }
    text.addEventListener("change", () => send(text.value));
    wrap.append(text);
  }
  return wrap;
}
function build(list) {
  const groups = $("groups"); groups.textContent = "";
  const sets = {};
  for (const k of list) {
    if (!sets[k.piece]) {
      const f = document.createElement("fieldset"), l = document.createElement("legend");
      l.textContent = k.piece; f.append(l); groups.append(f); sets[k.piece] = f;
    }
    const row = document.createElement("div"); row.className = "row"; row.id = "row-" + k.name;
    const label = document.createElement("label"); label.textContent = k.key; label.title = k.name;
    const help = document.createElement("div"); help.className = "help"; help.textContent = k.help;
    const finding = document.createElement("div"); finding.className = "finding";
    row.append(label, controlOf(k), help, finding);
    sets[k.piece].append(row);
  }
}
function shown(k) { return k.present ? k.value : ""; }
function fill(list) {
  for (const k of list) {
    keys[k.name] = k;
    const row = $("row-" + k.name); if (!row) continue;
    row.classList.toggle("changed", k.changed);
    row.querySelector(".finding").textContent = k.finding;
    const named = row.querySelector("[name='" + k.name + "']");
    if (named === document.activeElement || pending[k.name] !== undefined) continue;
    const v = shown(k);
    if (named.type === "checkbox") named.checked = (v === "" ? k.used : v).trim() === "1";
    else if (named.tagName === "SELECT") named.value = (v === "" ? k.used : v).trim();
    else { named.value = v; named.placeholder = k.used; }
    const other = row.querySelector("[data-for]");
    if (other && other.type === "range") other.value = parseFloat(v === "" ? k.used : v);
    if (other && other.type === "color") {
      const c = (v === "" ? k.used : v).split(",").map(n => parseInt(n, 10));
      if (c.length === 3 && c.every(n => n >= 0 && n <= 255)) other.value = "#" + c.map(n => n.toString(16).padStart(2, "0")).join("");
    }
  }
  const changed = list.filter(k => k.changed).length;
  $("save").textContent = changed ? "Save " + changed + " change" + (changed > 1 ? "s" : "") : "Save";
}
function showFrame(d) {
  if (d.keys) fill(d.keys);
  if (d.fileFindings) $("filefindings").textContent = d.fileFindings.join("\n");
  if (!d.frame) return;
  $("picture").src = d.frame;
  pieces = d.pieces || [];
  const overlay = $("overlay"); overlay.textContent = "";
  for (const p of pieces) {
    if (!p.keys.length && !drag.some(g => g.piece === p.name)) continue;
    const el = document.createElement("div"); el.className = "piece"; el.title = p.name;
    Object.assign(el.style, {left: p.x * 100 + "%", top: p.y * 100 + "%", width: p.w * 100 + "%", height: p.h * 100 + "%"});
    el.addEventListener("mouseenter", () => mark(p.keys, true));
    el.addEventListener("mouseleave", () => mark(p.keys, false));
    el.piece = p;
    if (draggableAt(p.x + p.w / 2, p.y + p.h / 2)) el.classList.add("drag");
    el.addEventListener("mousedown", e => {
      const img = $("picture").getBoundingClientRect();
      const at = draggableAt((e.clientX - img.left) / img.width, (e.clientY - img.top) / img.height);
      if (at) startDrag(e, at.p, at.g, [...overlay.children].find(c => c.piece === at.p) || el);
    });
    overlay.append(el);
  }
}
// The piece a drag at this point of the picture moves: the smallest draggable piece under
// it, so that the icon and texts on the weapon box move the box.
function draggableAt(x, y) {
  let best = null;
  for (const p of pieces) {
    const g = drag.find(g => g.piece === p.name && (g.x || g.y));
    if (!g || x < p.x || y < p.y || x > p.x + p.w || y > p.y + p.h) continue;
    if (!best || p.w * p.h < best.p.w * best.p.h) best = {p, g};
  }
  return best;
}
function mark(names, on) {
  for (const n of names) { const r = $("row-" + n); if (r) r.classList.toggle("marked", on); }
  if (on && names.length) { const r = $("row-" + names[0]); if (r) r.scrollIntoView({block: "nearest"}); }
}
// A value used by the plug-in, or where the piece stands when the key asks for its automatic place.
function startValue(name, fallback) {
  const k = keys[name]; const v = k ? parseFloat(k.used) : NaN;
  return isNaN(v) || v < 0 ? fallback : v;
}
function startDrag(e, p, g, el) {
  e.preventDefault();
  const img = $("picture"), x0 = e.clientX, y0 = e.clientY;
  const across = g.x ? startValue(g.x, g.fromRight ? 1 - (p.x + p.w) : p.x) : 0;
  const top = pieces.find(q => q.name === g.yOf) || p;
  const down = g.y ? startValue(g.y, top.y) : 0;
  let dx = 0, dy = 0;
  const move = m => {
    dx = (m.clientX - x0) / img.clientWidth; dy = (m.clientY - y0) / img.clientHeight;
    if (!g.x) dx = 0; if (!g.y) dy = 0;
    el.style.transform = "translate(" + dx * img.clientWidth + "px," + dy * img.clientHeight + "px)";
  };
  const up = () => {
    removeEventListener("mousemove", move); removeEventListener("mouseup", up);
    if (!dx && !dy) return;
    const edits = {};
    const r = v => String(Math.round(Math.max(0, v) * 10000) / 10000);
    if (g.x && dx) edits[g.x] = r(across + (g.fromRight ? -dx : dx));
    if (g.y && dy) edits[g.y] = r(down + dy);
    for (const n in edits) { const c = document.querySelector("[name='" + n + "']"); if (c) c.value = edits[n]; }
    changeMany(edits);
  };
  addEventListener("mousemove", move); addEventListener("mouseup", up);
}
function change(name, value) { changeMany({[name]: value}); }
function changeMany(edits) { Object.assign(pending, edits); flush(); }
async function flush() {
  if (busy || !Object.keys(pending).length) return;
  busy = true;
  const edits = pending; pending = {};
  const started = performance.now();
  const r = await call("POST", "/set", edits);
  if (r.status === 200) { showFrame(r.data); status(""); $("took").textContent = Math.round(performance.now() - started) + " ms"; }
  else status(r.data.error || "refused (" + r.status + ")", true);
  busy = false;
  flush();
}
async function view() {
  const [w, h] = $("size").value.split("x");
  const r = await call("POST", "/view", {scenario: $("scenario").value, width: w, height: h});
  if (r.status === 200) showFrame(r.data); else status(r.data.error || "refused", true);
}
$("size").addEventListener("change", view);
$("scenario").addEventListener("change", view);
$("save").addEventListener("click", async () => {
  while (busy || Object.keys(pending).length) await new Promise(done => setTimeout(done, 20));
  const r = await call("POST", "/save");
  if (r.status === 200) { fill(r.data.keys); status("Saved to " + r.data.saved + "."); }
  else if (r.data.changedOnDisk) { status(r.data.error, true); $("reload").focus(); }
  else status(r.data.error || "not saved (" + r.status + ")", true);
});
$("reload").addEventListener("click", async () => {
  const r = await call("POST", "/reload");
  if (r.status === 200) { showFrame(r.data); status("Read the file again; the changes not saved are gone."); }
  else status(r.data.error || "refused", true);
});
$("quit").addEventListener("click", async () => {
  await call("POST", "/quit");
  document.body.textContent = "The editor has ended. You may close this page.";
});
(async () => {
  const r = await call("GET", "/keys");
  if (r.status !== 200) { status(r.data.error || "refused (" + r.status + ")", true); return; }
  const d = r.data; drag = d.drag;
  $("file").textContent = d.file + (d.present ? "" : " (not there yet: saving makes it)");
  for (const s of d.sizes) $("size").add(new Option(s[0] + "x" + s[1], s[0] + "x" + s[1]));
  for (const s of d.scenarios) $("scenario").add(new Option(s, s));
  $("size").value = d.width + "x" + d.height; $("scenario").value = d.scenario;
  build(d.keys); fill(d.keys);
  const f = await call("GET", "/frame");
  if (f.status === 200) showFrame(f.data);
  document.body.dataset.ready = "1";
})();
</script></body></html>
)page";
