#include "Serialization/ParserGet.h"

#include "Containers/ReportError.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Shared/Parser.h"

namespace Orlavane {

void ParserGet(Parser& parser, const RefVariant& target)
{
    if (parser.AtEnd()) {
        ReportError("Parser", 82, "Already at the end, cannot get!");
        return;
    }
    StringRange cursor = parser.Remaining();
    target.GetType()->FromString(target.GetData(), cursor);
    parser.SetRemaining(cursor);
}

}
