/*
 * Builds request records by laying received bytes over preset defaults, so fields a short body
 * doesn't reach keep them.
 */
#include "rules/OperationRequest.h"

#include <algorithm>
#include <cstring>
#include <iterator>

OperationRequest OperationRequest::Empty()
{
    OperationRequest request;
    std::memset(&request, 0, sizeof(request));
    request.nCard = -1;
    std::fill(std::begin(request.anCards), std::end(request.anCards), -1);
    std::fill(std::begin(request.anCardList), std::end(request.anCardList), -1);
    return request;
}

OperationRequest OperationRequest::FromBody(const void* pBody, size_t nSize)
{
    OperationRequest request = Empty();
    // A null body yields the defaults; a 24-byte one fills up to nCard and leaves anCards at -1.
    if (pBody)
        std::memcpy(&request, pBody, std::min(nSize, sizeof(request)));
    // Keeps the count within anCardList, though it may still exceed the ids received; unreached
    // entries read -1.
    request.nCardCount = std::clamp(request.nCardCount, 0, REQUEST_CARD_LIST);
    return request;
}
