#include "rv/json_decoder.h"

#include "json/json_decode_engine.h"

namespace {

// Forwards the engine's requests to a caller's table of operations.
class TableBuilder {
public:
    using Value = void*;
    using Key = void*;
    using Mark = int;

    explicit TableBuilder(__JSONObjectDecoder& table) : table_(table) {}

    Value MakeString(const char16_t* start, const char16_t* end) { return table_.makeString(start, end); }
    bool MakeKey(const char16_t* start, const char16_t* end, Key& key)
    {
        key = table_.makeString(start, end);
        return key != nullptr;
    }
    void AddMember(Value& object, Key&& key, Value&& value) { table_.addMember(object, key, value); }
    void AddElement(Value& array, Value&& value) { table_.addElement(array, value); }
    Mark BeginArray() { return 0; }
    void EndArray(Value&, Mark) {}
    void AbandonArray(Mark) {}
    Value MakeTrue() { return table_.makeTrue(); }
    Value MakeFalse() { return table_.makeFalse(); }
    Value MakeNull() { return table_.makeNull(); }
    Value MakeObject() { return table_.makeObject(); }
    Value MakeArray() { return table_.makeArray(); }
    Value MakeInt32(std::int32_t value) { return table_.makeInt32(value); }
    Value MakeUInt32(std::uint32_t value) { return table_.makeInt64(value); }
    Value MakeDouble(double value) { return table_.makeDouble(value); }
    void Release(Value& value)
    {
        if (value) table_.release(value);
        value = nullptr;
    }
    void ReleaseKey(Key& key) { Release(key); }
    void* Allocate(std::size_t size) { return table_.allocate(size); }
    void* Reallocate(void* block, std::size_t size) { return table_.reallocate(block, size); }
    void Free(void* block) { table_.free(block); }

private:
    __JSONObjectDecoder& table_;
};

}  // namespace

void* JSON_DecodeObject(__JSONObjectDecoder* decoder, const char* text, std::size_t /*length*/)
{
    decoder->errorText = nullptr;
    decoder->errorPosition = nullptr;
    TableBuilder builder(*decoder);
    rv::json_detail::Decoder<TableBuilder> engine(builder, text);
    void* result = engine.Decode();
    decoder->errorText = engine.ErrorText();
    decoder->errorPosition = engine.ErrorPosition();
    return result;
}
