#pragma once
// The collection stored values: a list of integers and two maps from integers, each kept by the
// store as one text. `sep` goes between two entries, `sep2` between a key and its value:
//   list 3, -1, 12          -> 3|-1|12
//   map {5 -> 2, 1 -> 7}    -> 5:2|1:7   (keys in the order they were first added)
//   float map {2 -> 0.5}    -> 2:0.5
// A set or save writes the text and asks the store to save at once.
//
// Loading reads what it can: a piece that is not a number, or a map piece without a value, is skipped
// with a warning naming the key; a map key that occurs twice keeps its first place and takes the last
// value. Text written by Save() never has these.

#include <memory>
#include <string>

#include "progress/stored_value.h"

namespace chiselry {

class StoredIntList final : public StoredValue {
public:
    using StoredValue::StoredValue;

    void Save() override;
    void Load(std::optional<int32_t> val = std::nullopt) override;  // val is ignored
    [[nodiscard]] StoredObject GetValue() const override { return data; }
    [[nodiscard]] bool SetValue(StoredObject obj) override;

protected:
    std::string sep = "|";
    std::shared_ptr<IntList> data;  // none until the first load
};

template <typename V>
class StoredDictionary : public StoredValue {
public:
    using Map = OrderedMap<int32_t, V>;
    using StoredValue::StoredValue;

    void Save() override;
    void Load(std::optional<int32_t> val = std::nullopt) override;  // val is ignored
    [[nodiscard]] StoredObject GetValue() const override { return data; }
    [[nodiscard]] bool SetValue(StoredObject obj) override;

protected:
    std::string sep = "|";
    std::string sep2 = ":";
    std::shared_ptr<Map> data;  // none until the first load
};

class StoredIntDictionary final : public StoredDictionary<int32_t> {
public:
    using StoredDictionary::StoredDictionary;
};

class StoredFloatDictionary final : public StoredDictionary<float> {
public:
    using StoredDictionary::StoredDictionary;
};

extern template class StoredDictionary<int32_t>;
extern template class StoredDictionary<float>;

}  // namespace chiselry
