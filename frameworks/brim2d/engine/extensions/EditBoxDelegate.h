#pragma once

#include <string>

namespace brim {
namespace extension {

class EditBox;

/** What a native owner of an edit box hears of its editing steps. */
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void onEditingBegan(EditBox* /*editBox*/) {}
    virtual void onEditingEnded(EditBox* /*editBox*/) {}
    virtual void onTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
    virtual void onReturn(EditBox* editBox) = 0;
};

}  // namespace extension
}  // namespace brim
