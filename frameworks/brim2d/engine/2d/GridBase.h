#pragma once

#include <cstdint>
#include <vector>

#include "director/Director.h"
#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class GLProgram;
class Grabber;
class Node;
class Texture2D;

// What a grid node draws, captured into a texture and drawn back as a mesh
// whose vertices the grid effects move. The base holds the texture, the
// capture, the projection switch and the reuse count; Grid3D and
// TiledGrid3D add the mesh. The grid node calls beforeDraw before drawing
// its content and afterDraw after it, while the grid is active.
//
// Grid sizes are whole, non-negative numbers of columns (width) and rows
// (height); other sizes make initWithSize fail. A size of 0 gives an empty
// mesh. Needs a current GL context.
class GridBase : public Ref {
public:
    /** On a new capture texture of the window's size; null when the init fails. */
    static GridBase* create(const Size& gridSize);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);

    ~GridBase() override;
    GridBase(const GridBase&) = delete;
    GridBase& operator=(const GridBase&) = delete;

    /**
     * Makes a capture texture: the window size in pixels rounded up to
     * powers of two, with the window size as its content size. False when
     * its pixels cannot be allocated or uploaded.
     */
    bool initWithSize(const Size& gridSize);
    /** Retains the texture; false for a null texture or a size the grid cannot take. */
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);

    bool isActive() const { return _active; }
    /** Switching off re-applies the director's projection, viewport and matrices. */
    void setActive(bool active);
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    /** Stores the size only; the mesh is rebuilt by calculateVertexPoints. */
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    /** The size of one cell in points. */
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    bool isTextureFlipped() const { return _textureFlipped; }
    /** A new value rebuilds the mesh, undoing every deformation. */
    void setTextureFlipped(bool flipped);
    Texture2D* getTexture() const { return _texture; }

    /** Saves the director's projection and starts drawing into the texture. */
    void beforeDraw();
    /** Back to the screen and the saved projection, then draws the mesh. */
    void afterDraw(Node* target);
    /** Viewport, projection and model-view for drawing the window pixel for pixel. */
    void set2DProjection();

    /** Draws the mesh with the texture bound on unit 0. */
    virtual void blit() {}
    /** Lets the next grid effect build on the current deformation. */
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

protected:
    GridBase() = default;

    /** The four arrays of a mesh and the size they were built for. */
    struct Mesh {
        std::vector<float> texCoordinates;    // 2 per vertex
        std::vector<float> vertices;          // 3 per vertex
        std::vector<float> originalVertices;  // 3 per vertex
        std::vector<uint16_t> indices;        // 6 per cell
        unsigned int columns = 0;
        unsigned int rows = 0;
    };

    /** Allocates and initialises a grid of the kind; null (the grid discarded) when the init fails. */
    template <class Grid, class... Args>
    static Grid* makeGrid(const Args&... args)
    {
        auto* grid = new Grid();
        if (!grid->initWithSize(args...)) {
            delete grid;
            return nullptr;
        }
        grid->autorelease();
        return grid;
    }

    /** The number of vertices the kind's mesh of that size needs. */
    virtual double vertexCountFor(const Size& gridSize) const;
    /** Whole, non-negative and small enough for 16-bit indices; logs the refusal. */
    bool acceptsGridSize(const Size& gridSize) const;
    /** An empty mesh of the current grid size (0 x 0 after a log line for a size the grid cannot take). */
    Mesh emptyMesh() const;
    /** Texture coordinates of a point in points; v is mirrored when the texture is flipped. */
    float textureU(float x) const;
    float textureV(float y) const;
    void drawMesh(const Mesh& mesh);
    void reuseMesh(Mesh& mesh);

    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Texture2D* _texture = nullptr;
    Vec2 _step;
    Grabber* _grabber = nullptr;
    bool _textureFlipped = false;
    GLProgram* _shaderProgram = nullptr;  // the program cache's, not retained
    Director::Projection _directorProjection = Director::Projection::DEFAULT;
};

}  // namespace brim
