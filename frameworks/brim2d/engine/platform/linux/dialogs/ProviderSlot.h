#pragma once

#include <memory>

namespace brim {
namespace platform {

/**
 * The process-wide provider of a dialog: the installed one, else a
 * `Default` made on first use. Main thread only, like the dialogs.
 */
template <typename Provider, typename Default>
class ProviderSlot {
public:
    Provider& get() {
        if (!_provider) _provider = std::make_unique<Default>();
        return *_provider;
    }
    void set(std::unique_ptr<Provider> provider) { _provider = std::move(provider); }

private:
    std::unique_ptr<Provider> _provider;
};

}  // namespace platform
}  // namespace brim
