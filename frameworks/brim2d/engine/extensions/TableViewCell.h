#pragma once

#include "2d/Node.h"

namespace brim {
namespace extension {

/** A node a table view shows at one index; -1 while it waits for reuse. */
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    /** A cell without its init, for scripts that call "new"; a node needs none. */
    TableViewCell() = default;

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    /** Marks the cell as not in use. */
    void reset() { _idx = kUnused; }

    static constexpr ssize_t kUnused = -1;

private:
    ssize_t _idx = kUnused;
};

}  // namespace extension
}  // namespace brim
