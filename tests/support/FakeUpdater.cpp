// Stands in for the store product's updater in the update tests on Windows: it leaves the file
// "updater-ran" beside itself, holding the arguments it was given.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 1)
        return 1;
    std::ofstream marker(std::filesystem::path(argv[0]).parent_path() / "updater-ran");
    marker << "ran";
    for (int i = 1; i < argc; ++i)
        marker << ' ' << argv[i];
    marker << '\n';
    return marker ? 0 : 1;
}
