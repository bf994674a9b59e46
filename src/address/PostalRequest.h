#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The request of the postal service's road-name address search: a GET of one fixed path whose query
// carries the service key, the search word and the kind of search.
namespace postal {

enum class SearchKind { Road /* 도로명 */, District /* 동명 */ };

inline constexpr const char* SearchPath =
    "/postal/retrieveNewAdressService/retrieveNewAdressService/getNewAddressList";
// The one header the search request carries.
inline constexpr const char* ContentType = "application/json";

// UTF-8, then form-encoded: letters, digits and * @ . _ - $ ! ' ( ) stay, a blank becomes "+", every
// other byte "%" and two lower-case hex digits.
QByteArray FormEncode(const QString& text);

// Path and query as sent: SearchPath "?ServiceKey=" key "&srchwrd=" word "&searchSe=road|dong".
QByteArray SearchTarget(const QString& key, const QString& word, SearchKind kind);

// The whole address on the given host and port (plain HTTP).
QUrl SearchUrl(const QString& host, int port, const QString& key, const QString& word, SearchKind kind);

// The text with the service key replaced by "***" wherever it shows: as typed, form-encoded in either
// case of hex digits, and as the value of "ServiceKey=" in a URL. Every text that may carry the
// request's address (an HTTP error) goes through here before anyone sees it.
QString MaskKey(const QString& text, const QString& key);

} // namespace postal
