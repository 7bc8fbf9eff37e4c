#pragma once

#include <string>

#include "foundation/Types.h"
#include "foundation/math/Geometry.h"

namespace brim {

class Renderer;
class Mat4;

namespace extension {

class EditBox;
class EditBoxDelegate;

/**
 * The platform side of an edit box: shows its text and edits it with
 * whatever the platform offers. The box owns its editor; the editor points
 * back at the box without retaining it.
 */
class EditBoxImpl {
public:
    explicit EditBoxImpl(EditBox* editBox) : _editBox(editBox) {}
    virtual ~EditBoxImpl() = default;
    EditBoxImpl(const EditBoxImpl&) = delete;
    EditBoxImpl& operator=(const EditBoxImpl&) = delete;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const std::string& fontName, int fontSize) = 0;
    virtual void setFontColor(const Color3B& color) = 0;
    virtual void setPlaceholderFont(const std::string& fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color3B& color) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    /** A notification some platforms want of the box; none need it here. */
    virtual void notify(int /*argument*/) {}
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    EditBox* getEditBox() const { return _editBox; }

protected:
    EditBoxDelegate* _delegate = nullptr;
    EditBox* _editBox;
};

/** The editor of this platform for a box. */
EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox);

}  // namespace extension
}  // namespace brim
