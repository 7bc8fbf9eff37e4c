#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spine {
namespace runtime {

/** The first record of that name, or null: lookups by name go down short lists. */
template <typename Record>
const Record* findByName(const std::vector<std::unique_ptr<Record>>& records, const std::string& name)
{
    for (const auto& record : records) {
        if (record->name == name) {
            return record.get();
        }
    }
    return nullptr;
}

} // namespace runtime
} // namespace spine
