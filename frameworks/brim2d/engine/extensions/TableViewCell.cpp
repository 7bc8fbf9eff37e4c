/*
 * Creates an initialised, autoreleased cell, so a caller that wants to keep it must retain it.
 */
#include "extensions/TableViewCell.h"

namespace brim {
namespace extension {

TableViewCell* TableViewCell::create()
{
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

}  // namespace extension
}  // namespace brim
