#pragma once

namespace tavrin::fees {

// Gives the student windows the fee routines they call through students::FeeLink.
void registerFeeLink();

} // namespace tavrin::fees
