#include "physics/body_file.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/streams.h"
#include "platform/text.h"

namespace {
// Sane bounds for a hand-edited or hostile file: more records than this are
// read past and dropped, and a number beyond this size is not a body's.
constexpr std::size_t max_balls = 10000;
constexpr std::size_t max_links = 10000;
constexpr std::size_t max_tensions = 10000;
constexpr double max_body_value = 1e6;  // world units, mass units, degrees
// Lighter balls would make the mass ratios of the solvers meaningless.
constexpr double min_ball_mass = 1e-6;

bool is_keyword(const std::string& line, const char* word) {
  std::string spaced = std::string(word) + " ";
  return line == word || line == spaced;
}

bool sane(double v) { return std::isfinite(v) && std::fabs(v) <= max_body_value; }

class trecord_reader {
 public:
  explicit trecord_reader(tfile_reader& lines) : lines_(lines) {}
  int integer() { return to_int(lines_.read_line()); }
  double real() { return to_double(lines_.read_line()); }
  std::string text() { return lines_.read_line(); }

 private:
  tfile_reader& lines_;
};

struct tbody_loader {
  tbody& body;
  double length_scale, size_scale, x_offset, y_offset, mass_scale, tension_scale;
  const image_ref& ball_image;
  const image_ref& link_image;
  const image_ref& tummy_image;
  const image_ref& face_image;
  // The last ball read with each number: a later ball with the same number wins.
  std::unordered_map<int, ref<tball>> by_id;

  ref<tball> find(int id) const {
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : it->second;
  }

  void read_ball(trecord_reader& in) {
    auto b = std::make_shared<tball>();
    b->id = in.integer();
    b->mass = in.real() * mass_scale;
    b->x = b->old_x = in.real() + x_offset;
    b->y = b->old_y = in.real() + y_offset;
    b->radius = in.real() * length_scale * size_scale;
    b->pinned = in.integer();
    b->anchor_x = in.real() + x_offset;
    b->anchor_y = in.real() + y_offset;
    b->name = in.text();
    b->frictionless = in.integer();
    in.integer();  // kept in the file, not used by the game
    b->image = b->name == "face" ? face_image : ball_image;
    // A weightless ball cannot share a push, and a non-number would spread
    // through every solver: such a ball is left out.
    if (!(b->mass >= min_ball_mass) || !sane(b->mass) || !sane(b->x) || !sane(b->y) || !sane(b->radius) ||
        !sane(b->anchor_x) || !sane(b->anchor_y))
      return;
    if (body.balls.size() >= max_balls) return;
    body.balls.push_back(b);
    by_id[b->id] = b;
  }

  void read_link(trecord_reader& in) {
    auto l = std::make_shared<tlink>();
    l->ball_a = find(in.integer());
    l->ball_b = find(in.integer());
    l->rest_length = in.real() * length_scale;
    l->thickness = in.real() * length_scale * size_scale;
    l->name = in.text();
    in.integer();  // kept in the file, not used by the game
    if (l->name == "tummy1") {
      l->image = tummy_image;
    } else if (l->name == "tummy2") {
      l->image = ball_image;
    } else {
      l->image = link_image;
    }
    // A link to a ball that does not exist (yet) would hold an empty end.
    if (!l->ball_a || !l->ball_b || !sane(l->rest_length) || !sane(l->thickness)) return;
    if (body.links.size() >= max_links) return;
    body.links.push_back(l);
  }

  void read_tension(trecord_reader& in) {
    auto t = std::make_shared<ttension>();
    t->ball_a = find(in.integer());
    t->ball_b = find(in.integer());
    t->ball_c = find(in.integer());
    t->angle = in.real();
    t->stiffness = in.real() * length_scale * mass_scale * tension_scale;
    if (!t->ball_a || !t->ball_b || !t->ball_c || !sane(t->angle) || !sane(t->stiffness)) return;
    if (body.tensions.size() >= max_tensions) return;
    body.tensions.push_back(t);
  }
};
}  // namespace

void load_body(const std::string& path, tbody& body, double length_scale, double size_scale,
               const image_ref& ball_image, const image_ref& link_image, const image_ref& tummy_image,
               const image_ref& face_image, double x_offset, double y_offset, double mass_scale, double tension_scale) {
  tfile_reader lines(path);
  if (!lines.is_open()) {
    plat().notify("could not open " + path);
    plat().flush_keys();
    return;
  }
  body.balls.clear();
  body.links.clear();
  body.tensions.clear();
  tbody_loader loader{body,          length_scale, size_scale, x_offset,    y_offset,   mass_scale,
                      tension_scale, ball_image,   link_image, tummy_image, face_image, {}};
  trecord_reader in(lines);
  // The first line is always read, so an empty file is one empty line.
  do {
    std::string line = lines.read_line();
    if (is_keyword(line, "New Ball")) {
      loader.read_ball(in);
    } else if (is_keyword(line, "New Link")) {
      loader.read_link(in);
    } else if (is_keyword(line, "New Tension")) {
      loader.read_tension(in);
    }
  } while (!lines.eof());
  lines.close();
  // Keys pressed while loading must not act in the game.
  plat().flush_keys();
}
