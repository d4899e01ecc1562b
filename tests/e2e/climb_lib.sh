# A player's hand for the real-window tests: it finds the grab balls and the
# monkey in a screenshot of a 1024 x 768 window and climbs, one shot at a
# time, the way a player with a mouse and the rope keys would. Source it
# after lib.sh; it uses $win and zb_shot.

# The play screen's colours: the grab balls' orange and the monkey's belly.
climb_ball_orange='rgb(192,103,0)'
climb_belly='rgb(251,213,164)'
# The hook flies 500 world units from the hand and catches a ball it
# touches, so a ball whose middle is its radius further still is caught; at
# 1024 pixels across a world unit is a pixel.
climb_reach=520
# The hand on the rope, above the belly once the rope is climbed.
climb_hand_above=80
# The hand under a ball whose rope has been climbed.
climb_hang_below=100
# The ball nearer the hand than this is the one the monkey hangs from.
climb_held=150
# A ball less than this far above the belly is the one the monkey hangs
# from, or one no higher.
climb_rise=230

# climb_patches IMAGE COLOUR FUZZ MIN_AREA: "W H X Y AREA" of each patch of
# that colour (its box, its centre and its size in pixels), one a line.
climb_patches() {
  convert "$1" -fuzz "$3" -fill white -opaque "$2" -fill black +opaque white \
    -define connected-components:verbose=true -define connected-components:area-threshold="$4" \
    -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /srgb\(0,0,0\)/ { split($2, b, /[x+]/); split($3, c, ","); print b[1], b[2], c[1], c[2], $4 }'
}

# climb_monkey IMAGE: "X Y" of the monkey's belly (below the banana bar).
climb_monkey() {
  climb_patches "$1" "$climb_belly" 6% 60 | awk '$4 > 60 && $5 > area { area = $5; at = int($3) " " int($4) }
    END { if (at == "") exit 1; print at }'
}

# climb_target IMAGE: "X Y" of the ball to shoot at next: the first ball on
# the way (up to three shots, each from the rope climbed to its ball) to
# the highest ball within reach, when that one stands well above the
# monkey; fails when there is none.
climb_target() {
  local mx my
  read -r mx my < <(climb_monkey "$1") || return 1
  # A ball is a round patch: as high as it is wide, filling about pi/4 of
  # its box (the monkey's arms and legs do not).
  climb_patches "$1" "$climb_ball_orange" 25% 1500 | awk -v mx="$mx" -v my="$my" -v reach="$climb_reach" \
    -v rise="$climb_rise" -v hand="$climb_hand_above" -v hang="$climb_hang_below" -v held="$climb_held" '
    function far(ax, ay, bx, by) { return sqrt((ax - bx) ^ 2 + (ay - by) ^ 2) > reach }
    { w = $1; h = $2; a = $5
      if (w < 60 || (w - h) ^ 2 > 36 || a < 0.65 * w * h) next
      n++; x[n] = $3; y[n] = $4 }
    END {
      # Shots from the hand, then from under each ball reached.
      hx = mx; hy = my - hand
      for (i = 1; i <= n; i++)
        if (!far(hx, hy, x[i], y[i]) && sqrt((x[i] - hx) ^ 2 + (y[i] - hy) ^ 2) > held) { first[i] = i; depth[i] = 1 }
      for (d = 2; d <= 3; d++)
        for (i = 1; i <= n; i++) if (depth[i] == d - 1)
          for (j = 1; j <= n; j++) if (!(j in first) && !far(x[i], y[i] + hang, x[j], y[j])) { first[j] = first[i]; depth[j] = d }
      for (j in first) if (best == "" || y[j] < y[best]) best = j
      if (best == "" || y[best] > my - rise) exit 1
      print int(x[first[best]]), int(y[first[best]]) }'
}

# climb_click X Y: a press and a release of the left button there, each long
# enough for a frame to see it.
climb_click() {
  xdotool mousemove --window "$win" "$1" "$2"
  xdotool mousedown 1
  sleep 0.05
  xdotool mouseup 1
  sleep 0.05
}

# climb_rope_in SECONDS: holds the key that shortens the rope.
climb_rope_in() {
  xdotool keydown --window "$win" w
  sleep "$1"
  xdotool keyup --window "$win" w
}

# climb_up STEPS: from the starting rope, up to STEPS times: climb the rope,
# let go and fire at the ball climb_target chooses. Prints how many shots
# were fired; the monkey is left on its last rope, or falling.
climb_up() {
  local steps=$1 shots=0 i target
  for ((i = 0; i < steps; i++)); do
    climb_rope_in 2.5
    # The swing dies down before the picture is taken.
    sleep 1
    zb_shot climb_$i
    target=$(climb_target "$work/climb_$i.png") || break
    # The first click lets go of the rope, the second fires the hook.
    local tx ty
    read -r tx ty <<<"$target"
    climb_click "$tx" "$ty"
    climb_click "$tx" "$ty"
    shots=$((shots + 1))
    sleep 0.3
    zb_shot climb_${i}_fired
    sleep 0.5
  done
  echo "$shots"
}

# climb_game_over IMAGE: the game-over screen's blue fills the bottom band.
climb_game_over() { zb_blue "$1" 600x30+200+700; }

# climb_done_shown IMAGE: the game-over screen's DONE is drawn (red on the
# blue). It comes well after the screen stops throwing away the keys held
# as the game ended, and the letters typed with them.
climb_done_shown() { zb_brighter "$(zb_mean "$1" 200x50+412+685)" 0.11; }

# climb_wait_done: up to 20 s for DONE; a loaded machine draws the screen's
# passes slowly, and a name typed before the keys are taken is lost in part
# (the name kept would be the last one with some of the new letters after
# it).
climb_wait_done() {
  local i
  for ((i = 0; i < 100; i++)); do
    zb_shot climb_over
    climb_done_shown "$work/climb_over.png" && return 0
    sleep 0.2
  done
  return 1
}

# climb_playing IMAGE: the banana bar's yellow stands at the top, as only
# the play screen has it.
climb_playing() {
  local r g b
  read -r r g b < <(zb_rgb "$1" 300x12+310+24)
  [ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -lt 80 ]
}

# climb_key KEY: a key to the window alone (the pointer and the focus are
# left as they are), held long enough for a frame of play to see it down.
climb_key() {
  xdotool keydown --window "$win" "$1"
  sleep 0.1
  xdotool keyup --window "$win" "$1"
}

# climb_kept NAME SCORES_FILE: how many scores NAME has in the file.
climb_kept() { tr -d '\r' <"$2" 2>/dev/null | grep -cx "$1" || true; }

# climb_scored_game NAME GAMES SCORES_FILE: plays from a menu, up to GAMES
# games, until one climbs above the start and keeps its score under NAME
# (true once SCORES_FILE has NAME once more than before). Each look at the
# window decides the next step: on a menu Return (the difficulty menu comes back after a game with
# EASY lit); in a game, the climb, then Esc when there was no ball to climb
# to, or a click to let go and drown; on GAME OVER the name and Return.
climb_scored_game() {
  local name=$1 games=$2 scores=$3 started=0 shots i k kept
  kept=$(climb_kept "$name" "$scores")
  for ((i = 0; i < games * 20; i++)); do
    (($(climb_kept "$name" "$scores") > kept)) && return 0
    zb_shot climb_look
    if climb_game_over "$work/climb_look.png"; then
      # The name is taken once the screen's first keys have been let go; the
      # last name typed stands ready, and goes first.
      climb_wait_done || echo "climb: GAME OVER never showed DONE"
      sleep 0.3
      for ((k = 0; k < 15; k++)); do xdotool key --window "$win" BackSpace; done
      xdotool type --window "$win" --delay 80 "$name"
      sleep 0.5
      zb_shot climb_named
      climb_key Return
    elif climb_playing "$work/climb_look.png"; then
      shots=$(climb_up 5)
      echo "climb: game $started, $shots shots"
      # Esc and the click that lets go both leave GAME OVER too (the click
      # lands on its DONE), taking the name the held rope key typed there:
      # they go only while the game still plays.
      zb_shot climb_look
      if climb_playing "$work/climb_look.png"; then
        if [ "$shots" -eq 0 ]; then climb_key Escape; else climb_click 512 760; fi
      fi
    else
      ((started < games)) || break
      started=$((started + 1))
      climb_key Return
    fi
    sleep 1.5
  done
  (($(climb_kept "$name" "$scores") > kept))
}
