/*
 * Named constructors for registry values. Each sets the type tag and fills only the payload member
 * for that type, leaving the other members at their defaults, so a reader must check the type
 * before using a member.
 */
#include "platform/Registry.h"

namespace dw {

RegValue RegValue::string(std::string text) {
  RegValue value;
  value.type = RegType::String;
  value.text = std::move(text);
  return value;
}

RegValue RegValue::expandString(std::string text) {
  RegValue value;
  value.type = RegType::ExpandString;
  value.text = std::move(text);
  return value;
}

RegValue RegValue::dwordValue(std::uint32_t number) {
  RegValue value;
  value.type = RegType::DWord;
  value.dword = number;
  return value;
}

RegValue RegValue::binaryValue(std::vector<std::uint8_t> bytes) {
  RegValue value;
  value.type = RegType::Binary;
  value.binary = std::move(bytes);
  return value;
}

RegValue RegValue::multiString(std::vector<std::string> strings) {
  RegValue value;
  value.type = RegType::MultiString;
  value.strings = std::move(strings);
  return value;
}

}  // namespace dw
