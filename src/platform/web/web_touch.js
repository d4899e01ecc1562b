// The page for a touch screen (linked with --pre-js, after the shell's own
// script): the on-screen controls over the play (swing left and right by the
// left thumb, the rope up and down by the right, a pause button in a top
// corner), shown after the first touch and hidden again by a key, the mouse
// or a game controller (web_gamepad.cpp says when one is used); the phone's keyboard for a name (a field of the page, its text typed
// into the game); and TURN YOUR PHONE in portrait, while which the game waits.
(function () {
  var page = zimbozarPage;
  var style = document.createElement('style');
  style.textContent = [
    '.zb-touch-button { position: fixed; width: 72px; height: 72px; border-radius: 50%; display: none;',
    '  align-items: center; justify-content: center; font-size: 30px; color: rgba(255,255,255,0.85);',
    '  background: rgba(255,255,255,0.16); border: 2px solid rgba(255,255,255,0.45); user-select: none;',
    '  -webkit-user-select: none; touch-action: none; z-index: 5; }',
    '.zb-touch-button.held { background: rgba(255,210,31,0.45); }',
    'body.zb-touch.zb-play .zb-touch-button { display: flex; }',
    '#zb-pause { width: 48px; height: 48px; font-size: 20px; border-radius: 10px; }',
    // Over the name the game draws, which shows through it.
    '#name-field { position: fixed; display: none; box-sizing: border-box; font-size: 16px; text-align: center;',
    '  z-index: 6; background: rgba(255,255,255,0.08); color: transparent; caret-color: transparent;',
    '  border: 2px dashed rgba(255,210,31,0.8); border-radius: 6px; outline: none; }',
    '#name-field::placeholder { color: rgba(255,255,255,0.75); }',
    '#name-field:focus::placeholder { color: transparent; }',
    '#turn { z-index: 8; font-size: 34px; letter-spacing: 3px; color: #ffd21f; display: none; }',
    '#turn small { display: block; margin-top: 12px; font-size: 16px; letter-spacing: 0; color: #aaa; }',
  ].join('\n');
  document.head.appendChild(style);

  // The game's keys of the controls (web_touch.cpp: zb_touch_key).
  var buttons = [
    { id: 'zb-left', key: 'A', text: '\u25c0', side: 'left', row: 0, column: 0 },
    { id: 'zb-right', key: 'D', text: '\u25b6', side: 'left', row: 0, column: 1 },
    { id: 'zb-up', key: 'W', text: '\u25b2', side: 'right', row: 1, column: 0 },
    { id: 'zb-down', key: 'S', text: '\u25bc', side: 'right', row: 0, column: 0 },
    { id: 'zb-pause', key: 'P', text: 'II', side: 'top', row: 0, column: 0 },
  ];
  var touch = { used: 0, playing: false, held: {}, turned: false, pointerDowns: 0 };
  page.touch = touch;  // for the tests
  function send(key, down) { if (Module._zb_touch_key) Module._zb_touch_key(key.charCodeAt(0), down ? 1 : 0); }
  buttons.forEach(function (b) {
    var e = document.createElement('div');
    e.id = b.id;
    e.className = 'zb-touch-button';
    e.textContent = b.text;
    var fingers = {};  // the fingers on this control
    function count() { return Object.keys(fingers).length; }
    e.addEventListener('touchstart', function (t) {
      t.preventDefault();
      var was = count();
      for (var i = 0; i < t.changedTouches.length; i++) fingers[t.changedTouches[i].identifier] = true;
      if (!was && count()) { e.classList.add('held'); touch.held[b.key] = true; send(b.key, true); }
    });
    function up(t) {
      t.preventDefault();
      for (var i = 0; i < t.changedTouches.length; i++) delete fingers[t.changedTouches[i].identifier];
      if (!count() && touch.held[b.key]) { e.classList.remove('held'); delete touch.held[b.key]; send(b.key, false); }
    }
    e.addEventListener('touchend', up);
    e.addEventListener('touchcancel', up);
    b.element = e;
    document.body.appendChild(e);
  });

  // The controls stand beside the canvas where the bars leave room (a phone
  // in landscape), else over its bottom corners, never over its top middle
  // (the banana bar) or its top corners' notes; the pause button stands at
  // the top left, beside the canvas or below its corner note.
  var size = 72, gap = 14, pause = 48;
  function layout() {
    var r = document.getElementById('canvas').getBoundingClientRect();
    var st = getComputedStyle(document.getElementById('stage'));
    var safeL = parseFloat(st.paddingLeft) || 0, safeR = parseFloat(st.paddingRight) || 0;
    var safeB = parseFloat(st.paddingBottom) || 0, safeT = parseFloat(st.paddingTop) || 0;
    var twoWide = 2 * size + gap;
    buttons.forEach(function (b) {
      var s = b.element.style, x, y;
      if (b.side === 'top') {
        x = r.left >= pause + 2 * gap ? (r.left - pause) / 2 : r.left + gap;
        y = r.left >= pause + 2 * gap ? Math.max(safeT + gap, r.top + gap) : r.top + r.height * 0.14;
        s.width = s.height = pause + 'px';
      } else if (b.side === 'left') {
        var roomL = r.left - safeL;
        x = roomL >= twoWide + 2 * gap ? safeL + (roomL - twoWide) / 2 : safeL + gap;
        x += b.column * (size + gap);
        y = window.innerHeight - safeB - gap - size;
      } else {
        var roomR = window.innerWidth - safeR - r.right;
        x = roomR >= size + 2 * gap ? r.right + (roomR - size) / 2 : window.innerWidth - safeR - gap - size;
        y = window.innerHeight - safeB - gap - size - b.row * (size + gap);
      }
      s.left = Math.round(x) + 'px';
      s.top = Math.round(y) + 'px';
    });
  }
  window.addEventListener('resize', function () { setTimeout(layout, 0); });

  // Shown after a touch, hidden by a key, the mouse or a controller.
  function touched() {
    touch.used += 1;
    if (!document.body.classList.contains('zb-touch')) { document.body.classList.add('zb-touch'); layout(); }
    if (page.askText && touch.asked) showField(true);
  }
  window.addEventListener('touchstart', touched, { capture: true, passive: true });
  function untouched() {
    document.body.classList.remove('zb-touch');
    for (var k in touch.held) send(k, false);
    buttons.forEach(function (b) { b.element.classList.remove('held'); });
    touch.held = {};
  }
  window.addEventListener('keydown', function (e) {
    if (e.target && e.target.id === 'name-field') return;
    untouched();
  }, true);
  window.addEventListener('pointermove', function (e) { if (e.pointerType === 'mouse') untouched(); }, true);
  page.controllerUsed = untouched;
  page.showsPlay = function (on) {
    touch.playing = on;
    document.body.classList.toggle('zb-play', on);
    if (on) layout();
  };

  // The text the game asks for (a name, a board's address): a field for the
  // phone's keyboard; what it takes is typed into the game, which shows the
  // text. Between edits the field holds one mark and nothing else, so the
  // keyboard always has something to delete: a phone's keyboard sends its
  // Backspace as an edit (an input event deleting the mark, its keydown
  // "Unidentified" with keyCode 229), not as a Backspace key. Each edit is
  // told to the game as what it took away (Backspaces) and what it put in
  // after what it kept; a word the keyboard is still composing stays in the
  // field until it is done (each change of it told as it comes), then the
  // field holds the mark alone again. A real keyboard's Backspace and Delete
  // already reach the game as keys (web_input.cpp), so their edit of the
  // field is not made.
  var mark = '\u00a0';
  var field = document.createElement('input');
  field.id = 'name-field';
  field.type = 'text';
  field.autocomplete = 'off';
  field.autocapitalize = 'characters';
  field.spellcheck = false;
  field.setAttribute('enterkeyhint', 'done');
  document.body.appendChild(field);
  var told = '';  // the field's text the game has been told of
  var composing = false;
  function type(c) { if (Module._zb_type_char) Module._zb_type_char(c); }
  function holdMark() {
    field.value = told = mark;
    field.setSelectionRange(mark.length, mark.length);
  }
  field.addEventListener('focus', holdMark);
  field.addEventListener('blur', function () { field.value = told = ''; });
  field.addEventListener('keydown', function (e) {
    if (e.key === 'Backspace' || e.key === 'Delete') e.preventDefault();
  });
  function tell() {
    var text = field.value;
    var kept = 0;
    while (kept < told.length && kept < text.length && text[kept] === told[kept]) kept++;
    for (var d = kept; d < told.length; d++) type(8);
    for (var i = kept; i < text.length; i++) type(text.charCodeAt(i));
    told = text;
  }
  field.addEventListener('input', function () {
    tell();
    if (!composing) holdMark();
  });
  field.addEventListener('compositionstart', function () { composing = true; });
  // Browsers differ in whether the word's last input comes before or after
  // compositionend: the field is taken once that turn is over.
  field.addEventListener('compositionend', function () {
    composing = false;
    setTimeout(function () {
      if (composing || document.activeElement !== field) return;
      tell();
      holdMark();
    }, 0);
  });
  // Where GAME OVER draws the name: 546 to 630 of the game's 768 rows, the
  // middle half of its width; another text asked for names its own rows.
  var nameTop = 546 / 768, nameHeight = 84 / 768;
  var place = { top: nameTop, height: nameHeight };
  function showField(on) {
    var r = document.getElementById('canvas').getBoundingClientRect();
    field.style.left = Math.round(r.left + r.width / 4) + 'px';
    field.style.width = Math.round(r.width / 2) + 'px';
    field.style.top = Math.round(r.top + r.height * place.top) + 'px';
    field.style.height = Math.round(r.height * place.height) + 'px';
    field.style.display = on ? 'block' : 'none';
    if (!on && document.activeElement === field) field.blur();
    if (on) field.focus({ preventScroll: true });
  }
  page.askText = function (asked, top, height) {
    touch.asked = asked;
    var name = !(height > 0);
    place = name ? { top: nameTop, height: nameHeight } : { top: top, height: height };
    field.placeholder = name ? 'TAP HERE TO TYPE YOUR NAME' : 'TAP HERE TO TYPE';
    showField(asked && document.body.classList.contains('zb-touch'));
  };

  // Portrait on a touch screen: TURN YOUR PHONE over the game, which waits.
  var turn = document.createElement('div');
  turn.id = 'turn';
  turn.className = 'cover';
  turn.innerHTML = 'TURN YOUR PHONE<small>The game plays with the phone on its side.</small>';
  document.body.appendChild(turn);
  function orientation() {
    var portrait = navigator.maxTouchPoints > 0 && window.innerHeight > window.innerWidth;
    if (portrait === touch.turned) return;
    touch.turned = portrait;
    turn.style.display = portrait ? 'flex' : 'none';
    if (Module._zb_page_turned) Module._zb_page_turned(portrait ? 1 : 0);
  }
  window.addEventListener('resize', orientation);
  page.orientation = orientation;
  orientation();
  setTimeout(layout, 0);
})();
