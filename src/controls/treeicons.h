#pragma once

#include <QIcon>

namespace velmora {

// The tree's pictures, drawn on a 16 x 16 grid and rendered at 16 and 32 pixels.
namespace treeicons {
QIcon levelTag(int level); // a rounded tag in the level's own colour with its number
QIcon closedBook();
QIcon openBook();
QIcon cards();     // a stack of index cards
QIcon cardsOpen(); // the stack with one card pulled out
QIcon leaf();
} // namespace treeicons

} // namespace velmora
