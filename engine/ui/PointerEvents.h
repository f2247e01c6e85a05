#pragma once
// Pointer events as the UI delivers them: to the topmost raycast target under the pointer,
// climbing to the first object on its parent chain that handles the event.
#include "engine/core/Math.h"

namespace cb {

class GameObject;

struct PointerEventData {
    Vec2 position;  // screen pixels, top-left origin
    Vec2 pressPosition;
    Vec2 delta;                          // since the last event, screen pixels
    GameObject* pointerEnter = nullptr;  // topmost raycast target under the pointer (may be null)
    GameObject* pointerPress = nullptr;  // the object that took the down event
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Up over the same object that took the down.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace cb
