#pragma once

#include "browser/core/ListSort.h"

#include <Qt>
#include <vector>

class MainList;

// The main list's sort, computed for all rows at once: one key per row (the
// cache found through the row's index cell), then a stable sort.
namespace ListSorting {

ListSort::Keys keys(const MainList& list, int column, const std::vector<int>& rows);

// The rows of the list in their new order.
std::vector<int> order(const MainList& list, int column, Qt::SortOrder direction);

}  // namespace ListSorting
