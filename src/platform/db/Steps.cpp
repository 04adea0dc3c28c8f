/*
 * Holds one process-wide callback that receives each step's name as work passes it; while empty,
 * steps do nothing.
 */
#include "Steps.h"

namespace tavrin::db {

namespace {

StepObserver &observer()
{
    static StepObserver watching;
    return watching;
}

} // namespace

void setStepObserver(StepObserver watching)
{
    observer() = std::move(watching);
}

void passStep(QStringView step)
{
    if (observer())
        observer()(step);
}

} // namespace tavrin::db
