/*
 * Replaces whatever links the body held with one new link between the two given balls, leaving
 * balls untouched.
 */
#include "physics/grip.h"

void tgrip::build(double thickness, double rest_length, const ref<tball>& ball_a, const ref<tball>& ball_b,
                  const image_ref& image) {
  links.clear();
  auto l = std::make_shared<tlink>();
  l->thickness = thickness;
  l->rest_length = rest_length;
  l->ball_a = ball_a;
  l->ball_b = ball_b;
  l->image = image;
  links.push_back(l);
}
