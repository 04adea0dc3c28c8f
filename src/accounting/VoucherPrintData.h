#pragma once

namespace tavrin::accounting {
} // namespace tavrin::accounting
