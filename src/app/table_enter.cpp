/*
 * Settles what Enter does from the highlight and the count.
 */
#include "app/table_enter.h"

ttable_enter table_enter(int chosen, int first, int count) {
  if (chosen >= 0) return {chosen, true};
  if (first < 0 || count <= 0) return {};
  return {first, count == 1};
}
