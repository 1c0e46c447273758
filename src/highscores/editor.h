#pragma once
#include <string>
namespace topoquiz {
std::string editLine(int maxLength, const std::string& initialText);
}
