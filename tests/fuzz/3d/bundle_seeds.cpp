// Writes the seeds of the 3D readers' targets: one small skinned and
// animated model in both bundle forms, by the writer the bundle tests use,
// and OBJ and MTL texts behind the byte that picks their reader.
#include "../../3d/BundleWriter.h"
#include "../SeedFolder.h"

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [](const brimfuzz::SeedFolder& seeds) {
        const bundletest::Model model = bundletest::gridModel(6, 2, 2);
        seeds.write("fuzz_c3t_bundle", "skinned.c3t", bundletest::toC3t(model));
        seeds.write("fuzz_c3b_bundle", "skinned.c3b", bundletest::toC3b(model));

        const std::string obj = "mtllib box.mtl\n# a square in two groups\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                "vt 0 0\nvt 1 1\nvn 0 0 1\ng front\nusemtl red\nf 1/1/1 2/2/1 3/1/1\n"
                                "g back\nusemtl blue\nf -4//1 -2//1 -1//1 4\ns off\no box\nf 1 2 3\n";
        const std::string mtl = "newmtl red\nKd 1 0 0\nKa 0.1 0.1 0.1\nTr 0.2\nillum 2\nNi 1.5\nmap_Kd red.png\n"
                                "newmtl blue\nKs 0 0 1\nNs 10\nd 0.5\nmap_Ka\tblue.png\nmap_bump -bm 2 bump.png\n";
        seeds.write("fuzz_obj_mtl", "square.obj", std::string(1, '\0') + obj);
        seeds.write("fuzz_obj_mtl", "materials.mtl", std::string(1, '\1') + mtl);
    });
}
