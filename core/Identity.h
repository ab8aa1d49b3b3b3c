#pragma once

// The plug-in's identity, as the build defines it once for the plug-in target
// and for this library.
namespace identity
{
inline constexpr const char* productName = ONDREL_PRODUCT_NAME;
inline constexpr const char* companyName = ONDREL_COMPANY_NAME;
inline constexpr const char* version = ONDREL_VERSION;
} // namespace identity
