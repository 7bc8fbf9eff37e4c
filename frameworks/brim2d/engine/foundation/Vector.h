#pragma once

#include <sys/types.h>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Ref.h"

namespace brim {

/**
 * A contiguous vector of engine objects that owns one reference to each
 * element: adding retains, removing releases. Null elements are not allowed.
 * Iterators and indices follow std::vector's rules.
 */
template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "Vector holds pointers to engine objects");
    static_assert(std::is_convertible<T, Ref*>::value, "Vector elements must derive from Ref");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    explicit Vector(size_t capacity) { _data.reserve(capacity); }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // Retain first: the new elements may share objects with the old ones.
            for (T obj : other._data) obj->retain();
            clear();
            _data = other._data;
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    void reserve(size_t n) { _data.reserve(n); }
    size_t capacity() const { return _data.capacity(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void shrinkToFit() { _data.shrink_to_fit(); }

    /** First index holding the object, -1 when absent. */
    ssize_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<ssize_t>(it - _data.begin());
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    bool contains(T object) const { return find(object) != _data.end(); }

    T at(size_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }

    /** Same size and the same objects in the same order. */
    bool equals(const Vector& other) const { return _data == other._data; }

    void pushBack(T object) {
        object->retain();
        _data.push_back(object);
    }
    void pushBack(const Vector& other) {
        // Copy first: other may be this vector.
        std::vector<T> added = other._data;
        for (T obj : added) pushBack(obj);
    }
    void insert(size_t index, T object) {
        object->retain();
        _data.insert(_data.begin() + index, object);
    }
    void popBack() {
        T last = _data.back();
        _data.pop_back();
        last->release();
    }

    /** Removes the first occurrence of the object, or every occurrence. */
    void eraseObject(T object, bool removeAll = false) {
        if (removeAll) {
            auto first = std::remove(_data.begin(), _data.end(), object);
            size_t removed = static_cast<size_t>(_data.end() - first);
            _data.erase(first, _data.end());
            for (size_t i = 0; i < removed; ++i) object->release();
        } else {
            auto it = find(object);
            if (it != _data.end()) erase(it);
        }
    }
    /** Returns the iterator after the removed element. */
    iterator erase(iterator position) {
        T obj = *position;
        iterator next = _data.erase(position);
        obj->release();
        return next;
    }
    iterator erase(iterator first, iterator last) {
        std::vector<T> removed(first, last);
        iterator next = _data.erase(first, last);
        for (T obj : removed) obj->release();
        return next;
    }
    iterator erase(size_t index) { return erase(_data.begin() + index); }

    /** Releases every element. The vector is emptied before any release, so destructors see a consistent vector. */
    void clear() {
        std::vector<T> old;
        old.swap(_data);
        for (T obj : old) obj->release();
    }

    void swap(T object1, T object2) {
        auto a = find(object1);
        auto b = find(object2);
        if (a != _data.end() && b != _data.end()) std::iter_swap(a, b);
    }
    void swap(size_t index1, size_t index2) { std::swap(_data[index1], _data[index2]); }

    /** Stores the object at the index, releasing the old element. */
    void replace(size_t index, T object) {
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }

    void reverse() { std::reverse(_data.begin(), _data.end()); }

private:
    void retainAll() {
        for (T obj : _data) obj->retain();
    }

    std::vector<T> _data;
};

}  // namespace brim
