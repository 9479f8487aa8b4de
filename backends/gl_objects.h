// Small owners of OpenGL objects: a compiled program, a mesh on the GPU, a texture, an
// off-screen target. Each frees what it made; none is copyable.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gl_api.h"

namespace gw::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Compiles version line + prelude + body for each stage; false with `error` (the driver's
    // log, first lines) on failure.
    bool build(const char* vertex, const char* fragment, std::string& error);
    void use() const { glUseProgram(id_); }
    // -1 when the program has no such uniform (the driver may drop unused ones).
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// Vertices of interleaved floats with their attribute layout, and 32-bit indices.
struct VertexLayout {
    struct Attribute {
        GLuint location;
        GLint components;
        std::size_t offsetFloats;
    };
    std::vector<Attribute> attributes;
    std::size_t strideFloats = 0;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    Mesh(Mesh&& o) noexcept { *this = std::move(o); }
    Mesh& operator=(Mesh&& o) noexcept;

    // `dynamic` buffers expect frequent replacement (particles, widgets).
    void create(const VertexLayout& layout, const void* vertices, std::size_t vertexBytes,
                const std::uint32_t* indices, std::size_t indexCount, bool dynamic = false);
    void updateVertices(const void* vertices, std::size_t bytes, std::size_t offsetBytes = 0);
    // Replaces the whole vertex store (growing it when needed).
    void replaceVertices(const void* vertices, std::size_t bytes);
    void draw(GLenum mode = GL_TRIANGLES) const;
    void drawRange(std::size_t indexCount, GLenum mode = GL_TRIANGLES) const;
    // Triangles from index `first`, `count` indices.
    void drawIndices(std::size_t first, std::size_t count) const;
    void drawArrays(std::size_t vertexCount, GLenum mode = GL_TRIANGLES) const;
    void bind() const { glBindVertexArray(vao_); }
    GLuint indexBuffer() const { return ibo_; }
    std::size_t indexCount() const { return indexCount_; }
    // Uses another index buffer with this mesh's vertices (the terrain's shared LOD lists).
    void attachIndices(GLuint ibo, std::size_t count);

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool ownsIndices_ = true;
    std::size_t indexCount_ = 0;
    std::size_t vertexCapacity_ = 0;
    bool dynamic_ = false;
};

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    void createRgba(int width, int height, const std::uint8_t* pixels, bool repeat, bool mipmaps);
    void updateRgba(int x, int y, int width, int height, const std::uint8_t* pixels);
    // Replaces the rectangle x, y, width, height of `level` with `pixels` (tight RGBA rows).
    void updateRgbaLevel(int level, int x, int y, int width, int height,
                         const std::uint8_t* pixels);
    // A picture with `levels` mipmap levels given by the caller (`pixels(level)`, each half the
    // one before), read bilinear within the nearest level; clamped at the edges.
    template <class LevelPixels>
    void createRgbaLevels(int width, int height, int levels, LevelPixels pixels) {
        beginLevels(width, height, levels);
        for (int l = 0, w = width, h = height;
             l<levels; ++l, w = w> 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels(l));
    }
    // Replaces the rectangle x, y, width, height of `level` with those texels of `image`, a
    // whole level of imageWidth texels a row.
    void updateRgbaFrom(int level, int x, int y, int width, int height, const std::uint8_t* image,
                        int imageWidth);
    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void beginLevels(int width, int height, int levels);
    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
};

// A framebuffer with a colour texture and a depth buffer (or only a depth texture, for the
// shadow map).
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    bool create(int width, int height, bool depthOnly);
    void bind() const;
    GLuint framebuffer() const { return fbo_; }
    GLuint colorTexture() const { return color_; }
    GLuint depthTexture() const { return depth_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0, depthRb_ = 0;
    int width_ = 0, height_ = 0;
};

// A sampler object: filtering for a texture unit that overrides the bound texture's own.
class Sampler {
public:
    Sampler() = default;
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;
    // A depth comparison read at the nearest texel: one comparison instead of the four a
    // linear filter blends.
    void createNearestShadow();
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

}  // namespace gw::gl
