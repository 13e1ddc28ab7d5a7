/*
 * Holds a vector of values whose local edits become change records that other copies replay. An
 * edit first passes CheckLocalWrite, then alters the vector, then goes to Commit, which stores the
 * record, publishes it and raises the event. WriteLastChange encodes the stored record; ReadChange
 * decodes one, repeats the edit on its own vector and raises the same event. Their two switches
 * must agree on which fields each operation carries and in what order. WriteFull and ReadFull move
 * the whole list instead and raise no event.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/net/NetworkSerialization.h"
#include "engine/net/NetworkVariableBase.h"

namespace engine::net {

// The operations a list change record carries; the values travel on the wire.
enum class NetworkListEventType : uint8_t {
    Add = 0,
    Insert = 1,
    Remove = 2,
    RemoveAt = 3,
    Value = 4,
    Clear = 5,
    // Carries every item in the WriteFull layout and replaces whatever the reader holds.
    Full = 6,
};

template <class T>
struct NetworkListEvent {
    NetworkListEventType Type = NetworkListEventType::Add;
    // The value added, inserted, removed or set (for RemoveAt: the value that was removed).
    T Value{};
    // For Value: what the slot held before.
    T PreviousValue{};
    // Stays -1 for Clear and Full, which concern no single slot, and for a replayed Remove whose
    // value was not found.
    int32_t Index = -1;
};

// A replicated list. Each operation on the writer becomes one change record in the reliable
// stream; readers replay them in order and raise OnListChangedEvent for each. Spawns carry
// the whole list.
template <class T>
class NetworkList final : public NetworkVariableBase {
public:
    explicit NetworkList(NetworkVariableReadPermission read = NetworkVariableReadPermission::Everyone,
                         NetworkVariableWritePermission write = NetworkVariableWritePermission::Server)
        : NetworkVariableBase(read, write) {}

    int32_t Count() const { return static_cast<int32_t>(_items.size()); }
    // A negative index turns into a huge size_t, so at() throws std::out_of_range for it just as
    // for one past the end.
    const T& operator[](int32_t index) const { return _items.at(static_cast<size_t>(index)); }
    const std::vector<T>& Items() const { return _items; }
    bool Contains(const T& value) const { return IndexOf(value) >= 0; }
    // Linear search for the first match. Equality comes from NetworkValue<T>::Same, so T needs no
    // operator== here.
    int32_t IndexOf(const T& value) const {
        for (size_t i = 0; i < _items.size(); ++i)
            if (NetworkValue<T>::Same(_items[i], value)) return static_cast<int32_t>(i);
        return -1;
    }

    void Add(const T& value) {
        if (!CheckLocalWrite()) return;
        _items.push_back(value);
        // Count is taken after the push: adding to a list of two gives index 2.
        Commit({NetworkListEventType::Add, value, T{}, Count() - 1});
    }
    void Insert(int32_t index, const T& value) {
        if (!CheckLocalWrite()) return;
        // An index equal to Count() is valid and appends. The check precedes the edit, so a throw
        // leaves the list unchanged and nothing published.
        if (index < 0 || index > Count())
            throw ArgumentOutOfRangeException("NetworkList.Insert: index out of range");
        _items.insert(_items.begin() + index, value);
        Commit({NetworkListEventType::Insert, value, T{}, index});
    }
    bool Remove(const T& value) {
        if (!CheckLocalWrite()) return false;
        // The index serves the local event only; the wire record of a Remove holds just the value.
        const int32_t index = IndexOf(value);
        if (index < 0) return false;
        _items.erase(_items.begin() + index);
        Commit({NetworkListEventType::Remove, value, T{}, index});
        return true;
    }
    void RemoveAt(int32_t index) {
        if (!CheckLocalWrite()) return;
        if (index < 0 || index >= Count())
            throw ArgumentOutOfRangeException("NetworkList.RemoveAt: index out of range");
        // Copied before the erase, because listeners are told the value that is gone.
        T removed = _items[static_cast<size_t>(index)];
        _items.erase(_items.begin() + index);
        Commit({NetworkListEventType::RemoveAt, removed, T{}, index});
    }
    void Set(int32_t index, const T& value) {
        if (!CheckLocalWrite()) return;
        if (index < 0 || index >= Count())
            throw ArgumentOutOfRangeException("NetworkList.Set: index out of range");
        T previous = _items[static_cast<size_t>(index)];
        // Setting an equal value sends no record and raises no event.
        if (NetworkValue<T>::Same(previous, value)) return;
        _items[static_cast<size_t>(index)] = value;
        Commit({NetworkListEventType::Value, value, previous, index});
    }
    void Clear() {
        if (!CheckLocalWrite()) return;
        _items.clear();
        // Published even when the list was already empty.
        Commit({NetworkListEventType::Clear, T{}, T{}, -1});
    }

    // Raised on the writer after publishing and on readers after the replay, so the list already
    // holds the change when listeners run.
    Event<const NetworkListEvent<T>&> OnListChangedEvent;

    void WriteFull(BufferWriter& writer) const override {
        writer.WriteValue(static_cast<uint32_t>(_items.size()));
        for (const T& item : _items) NetworkValue<T>::Write(writer, item);
    }
    // The assignment happens only once every item has been decoded, so a throw part way keeps the
    // old contents.
    void ReadFull(BufferReader& reader) override { _items = ReadItems(reader); }

    void WriteLastChange(BufferWriter& writer) const override {
        writer.WriteByte(static_cast<uint8_t>(_last.Type));
        switch (_last.Type) {
            case NetworkListEventType::Add:
            // No index is sent: the reader appends, or searches for the first match. In [a, b, a],
            // removing a drops slot 0 on both sides as long as their contents agree.
            case NetworkListEventType::Remove:
                NetworkValue<T>::Write(writer, _last.Value);
                break;
            case NetworkListEventType::Insert:
            case NetworkListEventType::Value:
                writer.WriteValue(_last.Index);
                NetworkValue<T>::Write(writer, _last.Value);
                break;
            // The value is not sent; the reader takes it from its own slot before erasing.
            case NetworkListEventType::RemoveAt:
                writer.WriteValue(_last.Index);
                break;
            case NetworkListEventType::Clear:
                break;
            case NetworkListEventType::Full:
                WriteFull(writer);
                break;
        }
    }

    void ReadChange(BufferReader& reader) override {
        const auto type = static_cast<NetworkListEventType>(reader.ReadByte());
        NetworkListEvent<T> change;
        change.Type = type;
        switch (type) {
            case NetworkListEventType::Add:
                NetworkValue<T>::Read(reader, change.Value);
                _items.push_back(change.Value);
                change.Index = Count() - 1;
                break;
            case NetworkListEventType::Insert: {
                change.Index = reader.ReadValue<int32_t>();
                NetworkValue<T>::Read(reader, change.Value);
                // The index came off the wire, so it is tested against the reader's own list
                // before the insert. With three items, 0 to 3 pass and 4 throws.
                if (change.Index < 0 || change.Index > Count())
                    throw NetworkBufferException("list insert index out of range");
                _items.insert(_items.begin() + change.Index, change.Value);
                break;
            }
            case NetworkListEventType::Remove: {
                NetworkValue<T>::Read(reader, change.Value);
                change.Index = IndexOf(change.Value);
                // A value this copy lacks changes nothing, yet the event is still raised, with
                // index -1.
                if (change.Index >= 0) _items.erase(_items.begin() + change.Index);
                break;
            }
            case NetworkListEventType::RemoveAt: {
                change.Index = reader.ReadValue<int32_t>();
                if (change.Index < 0 || change.Index >= Count())
                    throw NetworkBufferException("list remove index out of range");
                change.Value = _items[static_cast<size_t>(change.Index)];
                _items.erase(_items.begin() + change.Index);
                break;
            }
            case NetworkListEventType::Value: {
                change.Index = reader.ReadValue<int32_t>();
                NetworkValue<T>::Read(reader, change.Value);
                if (change.Index < 0 || change.Index >= Count())
                    throw NetworkBufferException("list set index out of range");
                change.PreviousValue = _items[static_cast<size_t>(change.Index)];
                _items[static_cast<size_t>(change.Index)] = change.Value;
                break;
            }
            case NetworkListEventType::Clear:
                _items.clear();
                break;
            case NetworkListEventType::Full:
                _items = ReadItems(reader);
                break;
            // The cast above accepts any byte, so an unknown operation ends up here, before the
            // list is touched.
            default:
                throw NetworkBufferException("unknown list change " + std::to_string(static_cast<int>(type)));
        }
        OnListChangedEvent.Raise(change);
    }

private:
    // The record must be in _last before PublishChange, since WriteLastChange encodes from there.
    // Listeners come last, after the change has been published.
    void Commit(NetworkListEvent<T> change) {
        _last = std::move(change);
        PublishChange();
        OnListChangedEvent.Raise(_last);
    }

    static std::vector<T> ReadItems(BufferReader& reader) {
        const uint32_t count = reader.ReadValue<uint32_t>();
        // Every element takes at least one byte, so a count above the bytes left is a lie and is
        // refused before anything is reserved.
        if (count > reader.Remaining())
            throw NetworkBufferException("a list of " + std::to_string(count) +
                                         " items passes the end of the data");
        std::vector<T> items;
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            T item{};
            NetworkValue<T>::Read(reader, item);
            items.push_back(std::move(item));
        }
        return items;
    }

    std::vector<T> _items;
    // The latest committed change only; each Commit overwrites it, so it never describes a batch.
    NetworkListEvent<T> _last;
};

}  // namespace engine::net
