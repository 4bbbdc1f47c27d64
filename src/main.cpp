/*
 * Calls FileSizeSignal::ignore() first, then returns App::run's result.
 */
#include "app/App.h"
#include "platform/FileSizeSignal.h"

int main(int argc, char** argv)
{
    FileSizeSignal::ignore();
    return App::run(argc, argv);
}
