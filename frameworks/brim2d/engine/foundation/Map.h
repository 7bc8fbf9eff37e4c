#pragma once

#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/Ref.h"

namespace brim {

/**
 * A hash map whose values are engine objects, each retained while it is in
 * the map. Iteration follows the hash order, not the insertion order.
 */
template <class K, class V>
class Map {
    static_assert(std::is_pointer<V>::value, "Map holds pointers to engine objects");
    static_assert(std::is_convertible<V, Ref*>::value, "Map values must derive from Ref");

    using Storage = std::unordered_map<K, V>;

public:
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    Map() = default;
    explicit Map(size_t capacity) { _data.reserve(capacity); }
    Map(const Map& other) : _data(other._data) { retainAll(); }
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Map() { clear(); }

    Map& operator=(const Map& other) {
        if (this != &other) {
            for (auto& entry : other._data) entry.second->retain();
            clear();
            _data = other._data;
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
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

    void reserve(size_t capacity) { _data.reserve(capacity); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    size_t bucketCount() const { return _data.bucket_count(); }

    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(_data.size());
        for (auto& entry : _data) result.push_back(entry.first);
        return result;
    }
    /** Every key under which the object is stored. */
    std::vector<K> keys(V object) const {
        std::vector<K> result;
        for (auto& entry : _data)
            if (entry.second == object) result.push_back(entry.first);
        return result;
    }

    /** The value under the key, null when absent. */
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    iterator find(const K& key) { return _data.find(key); }
    const_iterator find(const K& key) const { return _data.find(key); }
    bool contains(const K& key) const { return _data.find(key) != _data.end(); }

    /** Stores and retains the object, releasing any value the key held. */
    void insert(const K& key, V object) {
        object->retain();
        auto it = _data.find(key);
        if (it != _data.end()) {
            V old = it->second;
            it->second = object;
            old->release();
        } else {
            _data.emplace(key, object);
        }
    }

    /** Returns the iterator after the removed entry. */
    iterator erase(const_iterator position) {
        V obj = position->second;
        iterator next = _data.erase(position);
        obj->release();
        return next;
    }
    /** Whether a value was removed. */
    bool erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return false;
        erase(const_iterator(it));
        return true;
    }
    void erase(const std::vector<K>& keys) {
        for (const K& key : keys) erase(key);
    }

    /** Releases every value. The map is emptied before any release. */
    void clear() {
        Storage old;
        old.swap(_data);
        for (auto& entry : old) entry.second->release();
    }

private:
    void retainAll() {
        for (auto& entry : _data) entry.second->retain();
    }

    Storage _data;
};

}  // namespace brim
