#pragma once
// Shared references and the game's lists. A ball sits in a body's list and is
// referred to by links and world fields at once, so lists hold shared pointers.
#include <algorithm>
#include <memory>
#include <vector>

template <class T>
using ref = std::shared_ptr<T>;

template <class T>
using tlist = std::vector<std::shared_ptr<T>>;

// In-place sort into descending order by the elements' compare(other), which
// returns 1 when this element ranks above the other. compare never reports
// equality, so the sort is stable to keep the result repeatable.
template <class T>
void sort_descending(tlist<T>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const ref<T>& a, const ref<T>& b) { return a && b && a->compare(b.get()) > 0; });
}

// Removes every element for which pred holds, keeping the order of the rest.
template <class T, class Pred>
void remove_where(tlist<T>& list, Pred pred) {
  list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}
