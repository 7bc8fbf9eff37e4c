/*
 * Checks how the input focus moves between text delegates and who receives typed text.
 * IMEDispatcher is a process-wide singleton that knows the attached delegate, so each test has to
 * leave nothing attached. The Field class answers the attach and detach questions from constructor
 * flags and logs each notification in a journal shared by its test's fields, which makes the order
 * of events visible.
 */
#include "director/IMEDelegate.h"
#include "director/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brim {
namespace {

class Field : public IMEDelegate {
public:
    Field(std::string name, std::vector<std::string>* journal, bool canAttach = true, bool canDetach = true)
        : _name(std::move(name)), _journal(journal), _canAttach(canAttach), _canDetach(canDetach)
    {
    }

    std::string text;

protected:
    bool canAttachWithIME() override { return _canAttach; }
    bool canDetachWithIME() override { return _canDetach; }
    void didAttachWithIME() override { _journal->push_back(_name + ":attached"); }
    void didDetachWithIME() override { _journal->push_back(_name + ":detached"); }
    void insertText(const char* bytes, std::size_t length) override { text.append(bytes, length); }

private:
    std::string _name;
    // Not owned; the tests declare the journal before the fields, so it is destroyed after them.
    std::vector<std::string>* _journal;
    bool _canAttach;
    bool _canDetach;
};

TEST(IMEDispatcherTest, AttachingMovesTheFocusOnlyWhenBothSidesAgree)
{
    std::vector<std::string> journal;
    auto a = std::make_unique<Field>("a", &journal, true, false);
    Field b("b", &journal);
    Field refuser("r", &journal, false);

    EXPECT_FALSE(refuser.attachWithIME());
    EXPECT_FALSE(b.detachWithIME()) << "nothing attached";
    ASSERT_TRUE(a->attachWithIME());
    EXPECT_FALSE(b.attachWithIME()) << "a refuses to let go";
    EXPECT_TRUE(IMEDispatcher::getInstance()->isAttached(a.get()));
    EXPECT_EQ(journal, std::vector<std::string>{"a:attached"});
    // a never agrees to let go, so destroying it is the way to free the focus; otherwise c could
    // not attach below.
    a.reset();

    Field c("c", &journal);
    ASSERT_TRUE(c.attachWithIME());
    ASSERT_TRUE(b.attachWithIME());
    // The old holder hears of its loss before the new one hears of its gain.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:attached", "c:attached", "c:detached", "b:attached"}));
    EXPECT_TRUE(b.detachWithIME());
}

TEST(IMEDispatcherTest, TextReachesOnlyTheAttachedDelegateWhileItLives)
{
    std::vector<std::string> journal;
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    Field other("o", &journal);
    auto field = std::make_unique<Field>("f", &journal);
    ASSERT_TRUE(field->attachWithIME());

    ime->dispatchInsertText("h\xC3\xA9", 3);
    // A length of zero and a null pointer both insert nothing, whatever the other argument says.
    ime->dispatchInsertText("x", 0);
    ime->dispatchInsertText(nullptr, 2);
    EXPECT_EQ(field->text, "h\xC3\xA9");

    field.reset();
    ime->dispatchInsertText("lost", 4);  // must not reach the destroyed delegate
    EXPECT_TRUE(other.text.empty());
    EXPECT_EQ(ime->getContentText(), "");
    EXPECT_EQ(journal, std::vector<std::string>{"f:attached"}) << "destruction detaches without notification";
}

}  // namespace
}  // namespace brim
