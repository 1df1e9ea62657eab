/*
 * Holds the site's style sheet and script as text, to which siteStylesheet adds rules that depend
 * on the scale. The two work together: the sheet carries the scale in the property --scale and
 * sizes the picture by media rules alone, and the script reads that property to set a finer width
 * on the picture itself. Without the script the pages keep the sizes of the sheet and their plain
 * links.
 */
#include "gql/SiteAssets.h"

namespace gq::gql {
namespace {

// The style and script texts below spell out 720 themselves, so a new width has to be changed
// there as well.
constexpr int kWidth = 720;
constexpr int kMargin = 16;  // room beside the picture before it takes a larger scale

// The h1 is clipped to one pixel instead of hidden, which keeps it for screen readers. Of the two
// image-rendering values a browser uses the last one it knows.
constexpr char kStyle[] = R"(html{background:#000;color:#aaa;font:18px/1.4 system-ui,sans-serif}
body{margin:0}
h1{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap;margin:0}
main{display:flex;flex-direction:column;align-items:safe center;padding:8px 0 24px}
img{display:block;width:720px;height:auto;image-rendering:pixelated;image-rendering:crisp-edges}
picture{display:block}
nav,ul{display:flex;flex-wrap:wrap;justify-content:center;gap:10px;margin:16px 8px 0;padding:0;list-style:none;max-width:720px}
a{color:#ff5;text-decoration:none}
nav a,ul a{display:inline-flex;align-items:center;justify-content:center;box-sizing:border-box;min-width:56px;min-height:48px;padding:0 16px;background:#00a;color:#fff;border:2px solid #55f;font-weight:bold;font-size:22px}
ul a{background:#000;color:#ff5;border-color:#a50}
a:hover{border-color:#fff}
a:focus-visible,input:focus-visible{outline:3px solid #ff5;outline-offset:3px}
form{display:flex;flex-wrap:wrap;align-items:center;justify-content:center;gap:10px;margin:16px 8px 0}
input{font:inherit;font-family:monospace;text-transform:uppercase;background:#000;color:#fff;border:2px solid #aaa;padding:6px 8px;width:10ch}
)";

// A key tries the link "all", then its own, then "any", which digits 1 to 9 never fall back to; 0
// does. At the menu the handler only moves the focus and leaves the key its normal effect, so that
// it can still reach the input. In fit, a scale of 2 on a screen with ratio 2 and a width of 1000
// has room for 2000 device pixels: k is the smaller of 4 and 2, and the picture becomes 720 CSS
// pixels wide.
constexpr char kScript[] = R"(// Keys as the viewer takes them: a digit takes its branch, % goes back a page,
// Q goes to the menu, any other key takes the first branch; a key that leads
// nowhere does nothing. At the menu a story's name is typed and Enter pressed.
(function () {
  "use strict";
  var doc = document, root = doc.documentElement;
  var ignored = /^(Shift|Control|Alt|AltGraph|Meta|OS|Hyper|Super|Fn|FnLock|CapsLock|NumLock|ScrollLock|Tab|Dead|Process|Unidentified|ContextMenu|F\d+)$/;

  function link(key) { return doc.querySelector('nav a[data-key="' + CSS.escape(key) + '"]'); }
  function upper(text) { return text.replace(/[a-z]/g, function (c) { return c.toUpperCase(); }); }

  doc.addEventListener("keydown", function (e) {
    var target = e.target, key = e.key;
    if (e.ctrlKey || e.metaKey || e.altKey || e.isComposing || ignored.test(key)) return;
    if (target.tagName === "INPUT") return;
    if ((key === "Enter" || key === " ") && target.tagName === "A") return;
    if (key === "Q") key = "q";
    var a = link("all") || link(key) || (/^[1-9]$/.test(key) ? null : link("any"));
    var prompt = doc.getElementById("story");
    if (prompt && !link("all")) { prompt.focus(); return; }
    if (!a) return;
    e.preventDefault();
    location.href = a.href;
  });

  // The story prompt: the answer's blanks around it dropped, a quoted answer
  // taken to its closing quote, a comma ending it; Q ends the reading.
  var form = doc.querySelector("form[data-prompt]");
  if (form) form.hidden = false;  // without a script it could do nothing
  if (form) form.addEventListener("submit", function (e) {
    e.preventDefault();
    var input = form.querySelector("input"), answer = input.value.replace(/^ +/, "");
    input.value = "";
    if (answer.charAt(0) === '"') answer = answer.slice(1).split('"')[0];
    else answer = answer.split(",")[0].replace(/ +$/, "");
    if (answer === "") return;
    if (answer === "q" || answer === "Q") { location.href = form.getAttribute("data-quit"); return; }
    var stories = doc.querySelectorAll("a[data-story]");
    for (var i = 0; i < stories.length; i++)
      if (upper(stories[i].getAttribute("data-story")) === upper(answer)) { location.href = stories[i].href; return; }
  });

  // The picture at the largest whole number of the screen's own pixels per
  // pixel that fits its width, up to the site's scale.
  var picture = doc.querySelector("main img");
  var most = parseInt(getComputedStyle(root).getPropertyValue("--scale"), 10) || 1;
  function fit() {
    var ratio = window.devicePixelRatio || 1, room = root.clientWidth * ratio;
    var k = Math.max(1, Math.min(Math.floor(most * ratio), Math.floor(room / 720)));
    picture.style.width = (720 * k / ratio) + "px";
  }
  if (picture) { fit(); addEventListener("resize", fit); }

  // The pages the keys lead to, fetched ahead.
  if (location.protocol !== "file:") {
    var seen = {};
    doc.querySelectorAll("nav a, ul a").forEach(function (a) {
      if (seen[a.href]) return;
      seen[a.href] = true;
      var ahead = doc.createElement("link");
      ahead.rel = "prefetch";
      ahead.href = a.href;
      doc.head.appendChild(ahead);
    });
  }
})();
)";

}  // namespace

std::string siteStylesheet(int scale) {
  std::string css = ":root{--scale:" + std::to_string(scale) + "}\n" + kStyle;
  // Scale 2 adds one rule, 1440px wide from a window of 1456px; scale 1 adds none. Widths must
  // rise, because in a wide window several rules match and the last one wins.
  for (int k = 2; k <= scale; ++k)
    css += "@media (min-width:" + std::to_string(kWidth * k + kMargin) + "px){img{width:" + std::to_string(kWidth * k) +
           "px}}\n";
  // Narrower than the picture: whole device pixels on screens that have more.
  const std::string narrow = "@media (max-width:" + std::to_string(kWidth + kMargin - 1) + "px)";
  // These three rules also depend on their order, since a 3dppx screen matches the 2dppx rule too.
  // 360px at 2dppx and 240px at 3dppx both make 720 device pixels, and 480px at 3dppx makes 1440,
  // two for each pixel of the picture.
  css += narrow + " and (min-resolution:2dppx){img{width:360px}}\n";
  css += narrow + " and (min-resolution:3dppx){img{width:240px}}\n";
  css += narrow + " and (min-resolution:3dppx) and (min-width:480px){img{width:480px}}\n";
  return css;
}

std::string siteScript() { return kScript; }

}  // namespace gq::gql
