#pragma once

#include "browser/core/ListSort.h"

#include <Qt>
#include <vector>

class MainList;

// The main list's sort: a key per row (the cache found through the row's
// index cell), and a stable sort by them.
namespace ListSorting {

ListSort::Keys keys(const MainList& list, int column, const std::vector<int>& rows);
// The same, added to keys.
void addKeys(const MainList& list, int column, const std::vector<int>& rows, ListSort::Keys& keys);

// The rows of the list in their new order.
std::vector<int> order(const MainList& list, int column, Qt::SortOrder direction);

}  // namespace ListSorting
