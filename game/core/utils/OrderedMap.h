#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace game {

// Hashes std::string keys and lets them be looked up by std::string_view without building a
// string (stat keys are looked up every frame).
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A dictionary that enumerates in insertion order and may be changed while it is walked.
//
// Registers hand out their live maps to callers that walk them, and a handler reached from such
// a walk may register or unregister units. So a walk visits every entry that is still present
// when the walk reaches it, including entries added during the walk (they go to the end), and
// skips entries removed meanwhile. References obtained from a walk stay valid for the walk:
// a removed entry keeps its value until no walk is in progress.
template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;

    OrderedMap() = default;
    OrderedMap(OrderedMap&& other) noexcept
        : _slots(std::move(other._slots)),
          _index(std::move(other._index)),
          _dead(std::exchange(other._dead, 0)) {}
    OrderedMap& operator=(OrderedMap&& other) noexcept {
        if (this != &other) {
            _slots = std::move(other._slots);
            _index = std::move(other._index);
            _dead = std::exchange(other._dead, 0);
        }
        return *this;
    }
    OrderedMap(const OrderedMap&) = delete;
    OrderedMap& operator=(const OrderedMap&) = delete;

    size_t Size() const { return _slots.size() - _dead; }
    bool Empty() const { return Size() == 0; }

    template <class Q>
    bool Contains(const Q& key) const {
        return _index.find(key) != _index.end();
    }

    // Null when absent.
    template <class Q>
    V* Find(const Q& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_slots[it->second].item.second;
    }
    template <class Q>
    const V* Find(const Q& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_slots[it->second].item.second;
    }

    // Appends the entry; false, and nothing changes, when the key is present.
    bool TryAdd(K key, V value) {
        if (_index.find(key) != _index.end()) return false;
        Compact();
        _index.emplace(key, _slots.size());
        _slots.push_back(Slot{value_type(std::move(key), std::move(value)), true});
        return true;
    }

    // False when the key was absent.
    template <class Q>
    bool Remove(const Q& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        const size_t position = it->second;
        _index.erase(it);
        if (_walkers > 0) {
            // A walk may hold a reference into this slot: keep the value until it ends.
            _slots[position].alive = false;
            ++_dead;
            return true;
        }
        _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [k, p] : _index)
            if (p > position) --p;
        Compact();
        return true;
    }

    void Clear() {
        _index.clear();
        if (_walkers > 0) {
            for (Slot& slot : _slots)
                if (slot.alive) {
                    slot.alive = false;
                    ++_dead;
                }
            return;
        }
        _slots.clear();
        _dead = 0;
    }

    class Sentinel {};

    template <bool Const>
    class Iterator {
    public:
        using Map = std::conditional_t<Const, const OrderedMap, OrderedMap>;
        using Reference = std::conditional_t<Const, const value_type&, value_type&>;

        Iterator(Map& map, size_t position) : _map(&map), _position(position) {
            ++_map->_walkers;
            SkipDead();
        }
        Iterator(const Iterator& other) : _map(other._map), _position(other._position) { ++_map->_walkers; }
        Iterator& operator=(const Iterator& other) {
            if (this != &other) {
                --_map->_walkers;
                _map = other._map;
                _position = other._position;
                ++_map->_walkers;
            }
            return *this;
        }
        ~Iterator() { --_map->_walkers; }

        Reference operator*() const { return _map->_slots[_position].item; }
        auto* operator->() const { return &_map->_slots[_position].item; }
        Iterator& operator++() {
            ++_position;
            SkipDead();
            return *this;
        }
        // The end is wherever the map ends when the walk gets there.
        friend bool operator==(const Iterator& it, Sentinel) { return it.AtEnd(); }
        bool AtEnd() const { return _position >= _map->_slots.size(); }

    private:
        void SkipDead() {
            while (_position < _map->_slots.size() && !_map->_slots[_position].alive) ++_position;
        }
        Map* _map;
        size_t _position;
    };

    Iterator<false> begin() { return Iterator<false>(*this, 0); }
    Iterator<true> begin() const { return Iterator<true>(*this, 0); }
    Sentinel end() const { return {}; }

private:
    struct Slot {
        value_type item;
        bool alive = true;
    };

    // Drops the slots that walks kept alive, once no walk is in progress.
    void Compact() {
        if (_walkers > 0 || _dead == 0) return;
        std::deque<Slot> live;
        for (Slot& slot : _slots)
            if (slot.alive) live.push_back(std::move(slot));
        _slots = std::move(live);
        _dead = 0;
        for (size_t i = 0; i < _slots.size(); ++i) _index[_slots[i].item.first] = i;
    }

    std::deque<Slot> _slots;
    std::unordered_map<K, size_t, Hash, KeyEqual> _index;
    size_t _dead = 0;
    mutable int _walkers = 0;
};

template <class V>
using StringMap = OrderedMap<std::string, V, StringHash, std::equal_to<>>;

}  // namespace game
