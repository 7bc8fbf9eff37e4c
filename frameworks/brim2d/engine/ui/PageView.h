#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/Layout.h"

namespace brim {
namespace ui {

/**
 * A clipping layout showing one of several page layouts at a time, side by
 * side from left to right. The user drags the pages; on release the view
 * turns to the neighbouring page when the current one was dragged past half
 * its width, and otherwise springs back, each over 0.2 s. An animated turn
 * reports turning when it ends.
 */
class PageView : public Layout {
public:
    enum class EventType : int32_t { TURNING = 0 };
    enum class TouchDirection : int32_t { LEFT = 0, RIGHT = 1 };
    /** (the view, what happened). */
    using EventCallback = std::function<void(Ref*, EventType)>;

    /** A new autoreleased view without pages, or null when init fails. */
    static PageView* create();
    /** The object factory's entry. */
    static Ref* createInstance();

    ~PageView() override;

    /** Clips its content. */
    bool init() override;
    /** "PageView". */
    std::string getDescription() const override;

    // --- pages ------------------------------------------------------------------------------------

    /**
     * Adds the widget to the page at the index. Past the last page, with
     * `forceCreate`, a new page of the view's size takes it; otherwise
     * nothing happens.
     */
    void addWidgetToPage(Widget* widget, ssize_t pageIndex, bool forceCreate);
    /** Nothing for null or a page already in the view. */
    void addPage(Layout* page);
    /** An index at or past the end appends; a negative one does nothing. */
    void insertPage(Layout* page, ssize_t index);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();

    /** Turns, animated, to the page; an index that names no page is ignored. */
    void scrollToPage(ssize_t index);
    ssize_t getCurPageIndex() const { return _curPageIdx; }
    Vector<Layout*>& getPages() { return _pages; }
    /** Null for an index that names no page. */
    Layout* getPage(ssize_t index) const;

    /** Replaces the callback told of page turns. */
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    /** The pages are placed side by side whatever the type. */
    void setLayoutType(Type /*type*/) override {}
    Type getLayoutType() const override { return Type::ABSOLUTE; }
    /** Places the pages around the current one and sizes them to the view. */
    void doLayout() override;

    // --- touch and frames ---------------------------------------------------------------------------

    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    /** Turns a child's touch that moves sideways far enough into a drag; not passed further up. */
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    /** Schedules the per-frame update. */
    void onEnter() override;
    /** Steps a running turn. */
    void update(float dt) override;

protected:
    PageView();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    /**
     * Moves the pages sideways, stopping the first page at the view's left
     * edge and the last at its right edge; false when it stopped one.
     */
    virtual bool scrollPages(float offset);
    virtual void handleMoveLogic(Touch* touch);
    /** Turns, springs back or snaps the end page back, by how far the page was dragged. */
    virtual void handleReleaseLogic(Touch* touch);

    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0.0f;
    float _autoScrollSpeed = 0.0f;
    TouchDirection _autoScrollDirection = TouchDirection::LEFT;
    ssize_t _curPageIdx = 0;
    Vector<Layout*> _pages;
    TouchDirection _touchMoveDirection = TouchDirection::LEFT;
    Widget* _leftBoundaryChild = nullptr;   // the first page, held by _pages
    Widget* _rightBoundaryChild = nullptr;  // the last page, held by _pages
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _childFocusCancelOffset = 5.0f;
    EventCallback _eventCallback;

private:
    void movePages(float offset);
    void autoScroll(float dt);
};

}  // namespace ui
}  // namespace brim
